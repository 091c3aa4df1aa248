#pragma once

#include "platform/http/Url.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The part of an NWS points answer that is read: properties.forecastHourly.
struct NWSPoints {
    std::optional<std::string> forecastHourly;  // the hourly forecast's absolute URL

    // The hourly forecast's URL when the fetch may follow it: over https, to `nwsHost` itself
    // (as the URL parser gives hosts, case included), without credentials of its own, and
    // written in printable ASCII without spaces.
    [[nodiscard]] std::optional<Url> hourlyForecastOn(const std::string& nwsHost) const;

    [[nodiscard]] static std::optional<NWSPoints> decode(std::string_view body);
};

}  // namespace vesk
