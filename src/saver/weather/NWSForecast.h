#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// The part of an NWS hourly forecast answer that is read: properties.periods[].
struct NWSForecast {
    struct Period {
        double temperature = 0;       // in temperatureUnit
        std::string temperatureUnit;  // "F" (any case) for Fahrenheit, else Celsius
    };

    std::vector<Period> periods;  // the current hour first

    // Strict decoding: every period must decode, although only the first is used.
    [[nodiscard]] static std::optional<NWSForecast> decode(std::string_view body);
};

}  // namespace vesk
