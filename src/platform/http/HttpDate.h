#pragma once

#include <optional>
#include <string>

namespace vesk {

// An HTTP date (the preferred form, the obsolete long-weekday form with a two-digit year, or
// the ANSI C form, which has no zone and means GMT) as seconds since 1970; none for any other
// text, even one that reads as a date.
[[nodiscard]] std::optional<double> parseHttpDate(const std::string& text);

}  // namespace vesk
