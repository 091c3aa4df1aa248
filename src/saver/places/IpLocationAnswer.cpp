/*
 * Turns the body of an IP-geolocation answer into a bare coordinate or into a place with a city.
 * Both go through `coordinateOf`, so the same range check holds for each.
 */
#include "saver/places/IpLocationAnswer.h"

#include "platform/values/StrictJson.h"

namespace vesk::IpLocationAnswer {

namespace {

std::optional<Coordinate> coordinateOf(const StrictJson::Json& answer)
{
    if (!answer.is_object() || answer.empty())
        return std::nullopt;
    const auto latitude = StrictJson::requiredNumber(answer, "latitude");
    const auto longitude = StrictJson::requiredNumber(answer, "longitude");
    if (!latitude || !longitude)
        return std::nullopt;
    if (!isValidCoordinate(*latitude, *longitude))
        return std::nullopt;
    return Coordinate {*latitude, *longitude};
}

}  // namespace

std::optional<ApproximatePlace> readPlace(std::string_view body)
{
    const auto answer = StrictJson::parse(body);
    return answer ? readPlaceFromJson(*answer) : std::nullopt;
}

std::optional<ApproximatePlace> readPlaceFromJson(const StrictJson::Json& answer)
{
    const auto coordinate = coordinateOf(answer);
    if (!coordinate)
        return std::nullopt;
    const auto city = StrictJson::requiredText(answer, "city");
    if (!city || city->empty())
        return std::nullopt;
    // Only the region is optional: without it the place is still returned, with an empty region.
    return ApproximatePlace {
        coordinate->latitude, coordinate->longitude, *city, StrictJson::requiredText(answer, "region").value_or("")};
}

// Needs no city, because `LocationManager` asks the service for latitude and longitude only and
// would otherwise have its answers refused.
std::optional<Coordinate> readCoordinate(std::string_view body)
{
    const auto answer = StrictJson::parse(body);
    return answer ? coordinateOf(*answer) : std::nullopt;
}

}  // namespace vesk::IpLocationAnswer
