/*
 * Turns an hourly forecast body into periods, walking from the root through properties; a step
 * that fails passes null on, so one check covers them all.
 */
#include "saver/weather/NWSForecast.h"

#include "platform/values/StrictJson.h"

namespace vesk {

std::optional<NWSForecast> NWSForecast::decode(std::string_view body)
{
    const auto root = StrictJson::parse(body);
    const auto* properties = root ? StrictJson::requiredObject(*root, "properties") : nullptr;
    const auto* periods = properties ? StrictJson::requiredArray(*properties, "periods") : nullptr;
    // An empty array passes and yields no periods, so callers must check before taking the first.
    if (!periods)
        return std::nullopt;
    NWSForecast forecast;
    for (const auto& period : *periods) {
        const auto temperature = StrictJson::requiredNumber(period, "temperature");
        auto unit = StrictJson::requiredText(period, "temperatureUnit");
        if (!temperature || !unit)
            return std::nullopt;
        forecast.periods.push_back({*temperature, std::move(*unit)});
    }
    return forecast;
}

}  // namespace vesk
