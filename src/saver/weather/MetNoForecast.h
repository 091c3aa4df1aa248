#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace vesk {

// The part of a MET Norway Locationforecast 2.0 compact answer that is read:
// properties.timeseries[].data.instant.details. Units are the service's: °C, %, m/s.
struct MetNoForecast {
    struct Details {
        std::optional<double> airTemperature;    // degrees Celsius
        std::optional<double> relativeHumidity;  // percent
        std::optional<double> windSpeed;         // metres per second
    };

    std::vector<Details> timeseries;  // one per hour, the current hour first

    // Strict decoding: every element of the time series must decode, although only the first
    // is used.
    [[nodiscard]] static std::optional<MetNoForecast> decode(std::string_view body);
};

}  // namespace vesk
