#include "saver/settings/Temperature.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vesk {

bool isAirTemperatureCelsius(double celsius)
{
    // NaN fails both comparisons.
    return celsius >= coldestAirCelsius && celsius <= hottestAirCelsius;
}

bool isAirTemperatureFahrenheit(double fahrenheit)
{
    return fahrenheit >= celsiusToFahrenheit(coldestAirCelsius) && fahrenheit <= celsiusToFahrenheit(hottestAirCelsius);
}

int wholeDegrees(double raw)
{
    const double rounded = std::round(raw);
    if (std::isnan(rounded))
        return 0;
    // Both limits are exact as doubles, so the clamped value always fits.
    constexpr auto lowest = static_cast<double>(std::numeric_limits<int>::min());
    constexpr auto highest = static_cast<double>(std::numeric_limits<int>::max());
    return static_cast<int>(std::clamp(rounded, lowest, highest));
}

}  // namespace vesk
