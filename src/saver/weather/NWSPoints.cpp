#include "saver/weather/NWSPoints.h"

#include "platform/values/StrictJson.h"

#include <algorithm>

namespace vesk {

std::optional<Url> NWSPoints::hourlyForecastOn(const std::string& nwsHost) const
{
    // The link comes from outside: nothing else is followed. The URL reaches libcurl as a C
    // string, so a NUL would cut the request short of the text that was checked and booked.
    const auto isUrlByte = [](char c) { return c > 0x20 && c < 0x7F; };
    if (!forecastHourly || !std::all_of(forecastHourly->begin(), forecastHourly->end(), isUrlByte))
        return std::nullopt;
    const auto url = Url::parse(*forecastHourly);
    if (!url || url->scheme() != "https" || url->host() != nwsHost || url->hasUserInfo())
        return std::nullopt;
    return url;
}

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
