#pragma once

namespace vesk {

// What `vesk --help` prints: every command with its arguments.
[[nodiscard]] const char* commandLineUsage();

}  // namespace vesk
