#include "saver/places/IpLocationAnswer.h"

#include "platform/StrictJson.h"

namespace vesk::IpLocationAnswer {

namespace {

std::optional<StrictJson::Json> nonEmptyObject(std::string_view body)
{
    auto root = StrictJson::parse(body);
    if (!root || !root->is_object() || root->empty())
        return std::nullopt;
    return root;
}

std::optional<Coordinate> coordinateOf(const StrictJson::Json& answer)
{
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
    const auto answer = nonEmptyObject(body);
    const auto coordinate = answer ? coordinateOf(*answer) : std::nullopt;
    if (!coordinate)
        return std::nullopt;
    const auto city = StrictJson::requiredText(*answer, "city");
    if (!city || city->empty())
        return std::nullopt;
    return ApproximatePlace {coordinate->latitude, coordinate->longitude, *city,
        StrictJson::requiredText(*answer, "region").value_or("")};
}

std::optional<Coordinate> readCoordinate(std::string_view body)
{
    const auto answer = nonEmptyObject(body);
    return answer ? coordinateOf(*answer) : std::nullopt;
}

}  // namespace vesk::IpLocationAnswer
