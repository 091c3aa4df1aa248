#include "saver/places/NominatimPlace.h"

#include "platform/DecimalNumber.h"

namespace vesk {

namespace {

std::optional<NominatimPlace> decodePlace(const StrictJson::Json& hit)
{
    auto lat = StrictJson::requiredText(hit, "lat");
    auto lon = StrictJson::requiredText(hit, "lon");
    if (!lat || !lon)
        return std::nullopt;
    NominatimPlace place {std::move(*lat), std::move(*lon), std::nullopt, std::nullopt};
    if (!StrictJson::optionalText(hit, "name", place.name)
        || !StrictJson::optionalText(hit, "display_name", place.displayName))
        return std::nullopt;
    return place;
}

}  // namespace

std::optional<Coordinate> NominatimPlace::coordinate() const
{
    const auto latitude = parseDecimalNumber(lat);
    const auto longitude = parseDecimalNumber(lon);
    if (!latitude || !longitude || !isValidCoordinate(*latitude, *longitude))
        return std::nullopt;
    return Coordinate {*latitude, *longitude};
}

std::optional<std::vector<NominatimPlace>> NominatimPlace::decodeList(std::string_view body)
{
    const auto root = StrictJson::parse(body);
    if (!root || !root->is_array())
        return std::nullopt;
    std::vector<NominatimPlace> places;
    for (const auto& hit : *root) {
        auto place = decodePlace(hit);
        if (!place)
            return std::nullopt;
        places.push_back(std::move(*place));
    }
    return places;
}

}  // namespace vesk
