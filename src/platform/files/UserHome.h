#pragma once

#include <string>

namespace vesk {

// The current user's home folder: $HOME when it is set and not empty, otherwise the user's entry
// in the password database; empty when neither is known.
[[nodiscard]] std::string realHome();

}  // namespace vesk
