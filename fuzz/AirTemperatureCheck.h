#pragma once

#include "saver/settings/Temperature.h"
#include "saver/weather/TemperatureRequest.h"

namespace vesk::fuzz {

// What a forecast harness asks of every value it got: an air temperature in its unit, which
// rounds to whole degrees.
inline void trapUnlessAirTemperature(double value, TemperatureUnit unit)
{
    const bool isAir = unit == TemperatureUnit::Fahrenheit ? isAirTemperatureFahrenheit(value) : isAirTemperatureCelsius(value);
    if (!isAir)
        __builtin_trap();
    (void)wholeDegrees(value);
}

}  // namespace vesk::fuzz
