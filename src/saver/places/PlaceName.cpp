/*
 * Builds a short label for a search hit from its name and its address line, with the last but one
 * address part as the region. Without a name, `shortPlaceName` leads with the address line's first
 * part, `placeNameForTypedText` with the typed text.
 */
#include "saver/places/PlaceName.h"

#include <vector>

namespace vesk {

namespace {

// Empty parts count as parts.
std::vector<std::string> splitAtCommaSpace(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(", ", start)) != std::string::npos; start = found + 2)
        parts.push_back(text.substr(start, found - start));
    // Added even when empty, so there is at least one part.
    parts.push_back(text.substr(start));
    return parts;
}

// Needs at least two parts.
std::string withRegion(const std::string& leading, const std::vector<std::string>& parts)
{
    const std::string& region = parts[parts.size() - 2];
    return region == leading ? leading : leading + ", " + region;
}

}  // namespace

std::optional<std::string> shortPlaceName(const NominatimPlace& place)
{
    if (!place.displayName || place.displayName->empty())
        return place.name;
    const auto parts = splitAtCommaSpace(*place.displayName);
    if (parts.size() < 3)
        return place.displayName;
    // "Portland, Multnomah County, Oregon, United States" has four parts; the third is the region,
    // giving "Portland, Oregon".
    return withRegion(place.name.value_or(parts.front()), parts);
}

std::string placeNameForTypedText(const NominatimPlace& place, const std::string& typed)
{
    const std::string leading = place.name.value_or(typed);
    if (!place.displayName)
        return leading;
    const auto parts = splitAtCommaSpace(*place.displayName);
    return parts.size() < 3 ? leading : withRegion(leading, parts);
}

}  // namespace vesk
