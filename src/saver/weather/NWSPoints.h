#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The part of an NWS points answer that is read: properties.forecastHourly.
struct NWSPoints {
    std::optional<std::string> forecastHourly;  // the hourly forecast's absolute URL

    [[nodiscard]] static std::optional<NWSPoints> decode(std::string_view body);
};

}  // namespace vesk
