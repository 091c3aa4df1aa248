/*
 * Computes how warm the air feels: humidity raises the result and wind lowers it, so 20 °C at 50
 * percent and 2 m/s gives 20 + 3.8 - 1.4 - 4, about 18.4.
 */
#include "saver/weather/ApparentTemperature.h"

#include <cmath>

namespace vesk {

double apparentTemperature(double airCelsius, double relativeHumidity, double windSpeed)
{
    // Water-vapour pressure in hectopascals.
    const double vapourPressure = relativeHumidity / 100 * 6.105 * std::exp(17.27 * airCelsius / (237.7 + airCelsius));
    return airCelsius + 0.33 * vapourPressure - 0.70 * windSpeed - 4.00;
}

}  // namespace vesk
