#pragma once

#include "saver/weather/MetNoForecast.h"
#include "saver/weather/NWSForecast.h"
#include "saver/weather/TemperatureRequest.h"

#include <optional>

namespace vesk {

// The temperature an answer's current hour reports, in the unit that was asked for. Each step
// (the service's reading, the feels-like computation, the unit conversion) must give an air
// temperature; when one does not, the answer has failed and there is no value.
namespace AirTemperature {

// The air temperature, or the apparent one when asked for and humidity and wind are both given.
[[nodiscard]] std::optional<double> ofMetNo(
    const MetNoForecast::Details& currentHour, TemperatureKind kind, TemperatureUnit unit);
[[nodiscard]] std::optional<double> ofNWS(const NWSForecast::Period& currentHour, TemperatureUnit unit);

}  // namespace AirTemperature

}  // namespace vesk
