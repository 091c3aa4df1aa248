#include "platform/values/DecimalNumber.h"

#include <charconv>

namespace vesk {

std::optional<double> parseDecimalNumber(std::string_view text)
{
    // from_chars takes a minus sign but no plus sign; a second sign is never allowed.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('+') || text.starts_with('-'))
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace vesk
