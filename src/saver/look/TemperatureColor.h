#pragma once

#include "platform/values/Color.h"

namespace vesk {

// The glyph colour of a temperature in degrees Fahrenheit: dark blue at 0 °F and below, through
// cyan (32), white (55), orange (80) and red (95) to dark red at 110 °F and above.
[[nodiscard]] Color temperatureColor(double fahrenheit);

}  // namespace vesk
