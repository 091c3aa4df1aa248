#pragma once

namespace vesk {

// Every air temperature on earth lies well inside this range. A number outside it, or one that
// is not finite, comes from a broken service or store: it is never shown, cached or converted
// into something that looks like a temperature.
inline constexpr double coldestAirCelsius = -150;
inline constexpr double hottestAirCelsius = 100;

// Finite and within coldestAirCelsius … hottestAirCelsius, bounds included.
[[nodiscard]] bool isAirTemperatureCelsius(double celsius);
// The same range in Fahrenheit, −238 … 212 °F.
[[nodiscard]] bool isAirTemperatureFahrenheit(double fahrenheit);

// A raw temperature as it is shown: the nearest whole degree, halves away from zero. Beyond
// int's range it saturates and NaN gives 0, as a cast of either would be undefined.
[[nodiscard]] int wholeDegrees(double raw);

[[nodiscard]] constexpr double celsiusToFahrenheit(double celsius)
{
    return celsius * 9 / 5 + 32;
}
[[nodiscard]] constexpr double fahrenheitToCelsius(double fahrenheit)
{
    return (fahrenheit - 32) * 5 / 9;
}

}  // namespace vesk
