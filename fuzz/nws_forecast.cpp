// An NWS hourly forecast answer, as the weather fetch decodes it and reads its current hour in
// each unit: whatever it delivers is an air temperature that rounds to whole degrees.
#include "AirTemperatureCheck.h"
#include "FuzzInput.h"
#include "saver/weather/AirTemperature.h"
#include "saver/weather/NWSForecast.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vesk::TemperatureUnit;
    const auto forecast = vesk::NWSForecast::decode(vesk::fuzz::textOf(data, size));
    if (!forecast || forecast->periods.empty())
        return 0;
    for (const auto unit : {TemperatureUnit::Celsius, TemperatureUnit::Fahrenheit}) {
        const auto value = vesk::AirTemperature::ofNWS(forecast->periods.front(), unit);
        if (!value)
            continue;
        vesk::fuzz::trapUnlessAirTemperature(*value, unit);
    }
    return 0;
}
