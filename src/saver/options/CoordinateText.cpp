/*
 * Cleans typed location text and reads a coordinate pair from it: the text is split at commas,
 * each piece is trimmed and parsed, and the pair is range-checked.
 */
#include "saver/options/CoordinateText.h"

#include "platform/values/DecimalNumber.h"

#include <vector>

namespace vesk {

namespace {

std::string_view trimmed(std::string_view text, std::string_view blanks)
{
    // The result is a view into the caller's characters and must not outlive them; text made of
    // blanks alone gives an empty view.
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> nonEmptyPieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    while (true) {
        const auto comma = text.find(',');
        const auto piece = text.substr(0, comma);
        // Emptiness is tested before trimming, so a piece holding one space is kept as an empty
        // piece and counts towards the two.
        if (!piece.empty())
            pieces.push_back(trimmed(piece, " \t"));
        if (comma == std::string_view::npos)
            return pieces;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

std::string trimmedLocationText(std::string_view text)
{
    return std::string(trimmed(text, " \t\n\r\v\f"));
}

std::optional<Coordinate> typedCoordinates(std::string_view trimmedText)
{
    const auto pieces = nonEmptyPieces(trimmedText);
    if (pieces.size() != 2)
        return std::nullopt;
    const auto latitude = parseDecimalNumber(pieces[0]);
    const auto longitude = parseDecimalNumber(pieces[1]);
    if (!latitude || !longitude || !isValidCoordinate(*latitude, *longitude))
        return std::nullopt;
    return Coordinate {*latitude, *longitude};
}

}  // namespace vesk
