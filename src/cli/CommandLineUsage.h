#pragma once

#include <string>

namespace vesk {

// What `vesk --help` prints: every command with its arguments.
[[nodiscard]] std::string commandLineUsage();

}  // namespace vesk
