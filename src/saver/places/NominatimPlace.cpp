/*
 * Reads the hits of a Nominatim search answer with two degrees of strictness. `decodeList` fails
 * as a whole when one hit fails, while `decodeFirstHit` decodes the first element alone. Both use
 * `decodePlace`, which keeps `lat` and `lon` as text; they are parsed and range-checked only in
 * `coordinate`.
 */
#include "saver/places/NominatimPlace.h"

#include "platform/values/DecimalNumber.h"

namespace vesk {

namespace {

// What a `name` or `display_name` that is no text does to the hit.
enum class MistypedName { RejectsTheHit, CountsAsAbsent };

std::optional<NominatimPlace> decodePlace(const StrictJson::Json& hit, MistypedName mistyped)
{
    auto lat = StrictJson::requiredText(hit, "lat");
    auto lon = StrictJson::requiredText(hit, "lon");
    if (!lat || !lon)
        return std::nullopt;
    // The two texts are not checked as numbers here: a hit whose `lat` is "abc" still decodes, and
    // `coordinate` then gives none.
    NominatimPlace place {std::move(*lat), std::move(*lon), std::nullopt, std::nullopt};
    const bool nameIsText = StrictJson::optionalText(hit, "name", place.name);
    const bool addressIsText = StrictJson::optionalText(hit, "display_name", place.displayName);
    if (!(nameIsText && addressIsText) && mistyped == MistypedName::RejectsTheHit)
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

std::optional<NominatimPlace> NominatimPlace::decodeFirstHit(const StrictJson::Json& answer)
{
    if (!answer.is_array() || answer.empty())
        return std::nullopt;
    // Later hits must be objects, but their members are not read: a good hit followed by 5 gives
    // none, followed by {} it gives the good hit.
    for (const auto& hit : answer) {
        if (!hit.is_object())
            return std::nullopt;
    }
    return decodePlace(answer.front(), MistypedName::CountsAsAbsent);
}

std::optional<std::vector<NominatimPlace>> NominatimPlace::decodeList(std::string_view body)
{
    const auto root = StrictJson::parse(body);
    if (!root || !root->is_array())
        return std::nullopt;
    // An empty array gives an empty list, which a caller can tell from the none of an unreadable
    // body.
    std::vector<NominatimPlace> places;
    for (const auto& hit : *root) {
        auto place = decodePlace(hit, MistypedName::RejectsTheHit);
        if (!place)
            return std::nullopt;
        places.push_back(std::move(*place));
    }
    return places;
}

}  // namespace vesk
