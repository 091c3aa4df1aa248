#include "saver/weather/NWSPoints.h"

#include "platform/values/StrictJson.h"

namespace vesk {

std::optional<NWSPoints> NWSPoints::decode(std::string_view body)
{
    const auto root = StrictJson::parse(body);
    const auto* properties = root ? StrictJson::requiredObject(*root, "properties") : nullptr;
    if (!properties)
        return std::nullopt;
    NWSPoints points;
    if (!StrictJson::optionalText(*properties, "forecastHourly", points.forecastHourly))
        return std::nullopt;
    return points;
}

}  // namespace vesk
