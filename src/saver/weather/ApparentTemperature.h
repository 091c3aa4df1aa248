#pragma once

namespace vesk {

// Steadman's apparent temperature without solar radiation, in °C, from the air temperature in
// °C, the relative humidity in percent and the wind speed in m/s. No thresholds: it applies to
// every temperature alike.
[[nodiscard]] double apparentTemperature(double airCelsius, double relativeHumidity, double windSpeed);

}  // namespace vesk
