#pragma once

namespace vesk {

// A raw temperature as it is shown: the nearest whole degree, halves away from zero.
[[nodiscard]] int wholeDegrees(double raw);

[[nodiscard]] constexpr double celsiusToFahrenheit(double celsius) { return celsius * 9 / 5 + 32; }
[[nodiscard]] constexpr double fahrenheitToCelsius(double fahrenheit) { return (fahrenheit - 32) * 5 / 9; }

}  // namespace vesk
