#pragma once

#include "saver/settings/TemperatureBasis.h"

#include <optional>

namespace vesk {

// The temperature a saver view holds, and when it last arrived live.
struct WeatherState {
    std::optional<int> currentTemperature;        // whole degrees, in the effective unit
    std::optional<double> currentTemperatureRaw;  // unrounded, in the effective unit
    std::optional<double> weatherReceivedTime;    // seconds since 1970
    // The unit and kind of a value that was read or cached; none for a placeholder, which
    // stands for whatever is chosen.
    std::optional<TemperatureBasis> basis;
};

}  // namespace vesk
