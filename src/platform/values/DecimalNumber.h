#pragma once

#include <optional>
#include <string_view>

namespace vesk {

// The whole text as a finite C-locale decimal number: an optional sign, digits with an optional
// point and exponent; nothing before or after it, not even white space ("nan" and "inf" are no
// numbers). Service answers and typed
// coordinates are read this way, whatever the process's locale.
[[nodiscard]] std::optional<double> parseDecimalNumber(std::string_view text);

}  // namespace vesk
