/*
 * Turns one command-line word into a checked coordinate, or into nothing if any part of it is off.
 * The word is cut at its first comma and each side must be a number in full.
 */
#include "cli/CoordinateArgument.h"

#include <charconv>
#include <string_view>

namespace vesk {

namespace {

// Parsing stops at the first character that fits no number, so the end is compared too: "52.5x"
// and " 13.4" both give nothing.
std::optional<double> wholeNumber(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<Coordinate> parseCoordinateArgument(const std::string& text)
{
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    const auto latitude = wholeNumber(std::string_view(text).substr(0, comma));
    const auto longitude = wholeNumber(std::string_view(text).substr(comma + 1));
    if (!latitude || !longitude || !isValidCoordinate(*latitude, *longitude))
        return std::nullopt;
    return Coordinate {*latitude, *longitude};
}

}  // namespace vesk
