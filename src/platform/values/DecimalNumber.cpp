#include "platform/values/DecimalNumber.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace vesk {

std::optional<double> parseDecimalNumber(std::string_view text)
{
    // from_chars takes a minus sign but no plus sign; a second sign is never allowed.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('+') || text.starts_with('-'))
            return std::nullopt;
    }
    // from_chars also reads "nan" and "inf", which are no decimal numbers.
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace vesk
