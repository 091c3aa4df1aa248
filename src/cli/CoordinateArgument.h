#pragma once

#include "platform/values/Coordinate.h"

#include <optional>
#include <string>

namespace vesk {

// "LAT,LON" in decimal degrees, latitude within ±90 and longitude within ±180.
[[nodiscard]] std::optional<Coordinate> parseCoordinateArgument(const std::string& text);

}  // namespace vesk
