#pragma once

#include <string>

namespace vesk {

// "LAT,LON" with four decimals each, as the commands print places.
[[nodiscard]] std::string coordinateText(double latitude, double longitude);

}  // namespace vesk
