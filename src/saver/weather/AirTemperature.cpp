/*
 * Turns one forecast hour into a temperature in the wanted unit, or into no value when a reading
 * is not a valid air temperature. Both services end in delivered(), which checks the number in its
 * source unit, converts it and checks the result. ofMetNo works in Celsius until then, while ofNWS
 * takes the source unit from the period itself.
 */
#include "saver/weather/AirTemperature.h"

#include "saver/settings/Temperature.h"
#include "saver/weather/ApparentTemperature.h"

#include <cctype>
#include <string>

namespace vesk::AirTemperature {

namespace {

bool isAirTemperature(double degrees, TemperatureUnit unit)
{
    return unit == TemperatureUnit::Fahrenheit ? isAirTemperatureFahrenheit(degrees) : isAirTemperatureCelsius(degrees);
}

double converted(double degrees, TemperatureUnit from, TemperatureUnit to)
{
    // Equal units return the number untouched; otherwise 20 °C becomes 68 °F.
    if (from == to)
        return degrees;
    return to == TemperatureUnit::Fahrenheit ? celsiusToFahrenheit(degrees) : fahrenheitToCelsius(degrees);
}

// The one gate every value passes: what goes into the conversion and what comes out of it.
std::optional<double> delivered(double degrees, TemperatureUnit from, TemperatureUnit to)
{
    if (!isAirTemperature(degrees, from))
        return std::nullopt;
    const double value = converted(degrees, from, to);
    return isAirTemperature(value, to) ? std::optional(value) : std::nullopt;
}

// "F" in any case is Fahrenheit; every other unit text is taken as Celsius.
TemperatureUnit unitOf(const NWSForecast::Period& period)
{
    const std::string& unit = period.temperatureUnit;
    // The size test keeps front() from an empty text, and the cast keeps toupper defined for
    // negative char values.
    const bool fahrenheit = unit.size() == 1 && std::toupper(static_cast<unsigned char>(unit.front())) == 'F';
    return fahrenheit ? TemperatureUnit::Fahrenheit : TemperatureUnit::Celsius;
}

}  // namespace

std::optional<double> ofMetNo(const MetNoForecast::Details& currentHour, TemperatureKind kind, TemperatureUnit unit)
{
    // The reading is checked before the feels-like formula, since delivered() sees only the
    // formula's result.
    if (!currentHour.airTemperature || !isAirTemperatureCelsius(*currentHour.airTemperature))
        return std::nullopt;
    double celsius = *currentHour.airTemperature;
    if (kind == TemperatureKind::FeelsLike && currentHour.relativeHumidity && currentHour.windSpeed)
        celsius = apparentTemperature(celsius, *currentHour.relativeHumidity, *currentHour.windSpeed);
    return delivered(celsius, TemperatureUnit::Celsius, unit);
}

std::optional<double> ofNWS(const NWSForecast::Period& currentHour, TemperatureUnit unit)
{
    return delivered(currentHour.temperature, unitOf(currentHour), unit);
}

}  // namespace vesk::AirTemperature
