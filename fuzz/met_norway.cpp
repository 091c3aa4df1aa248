// A MET Norway forecast answer, as the weather fetch decodes it and reads its current hour in
// each kind and unit: whatever it delivers is an air temperature that rounds to whole degrees.
#include "AirTemperatureCheck.h"
#include "FuzzInput.h"
#include "saver/weather/AirTemperature.h"
#include "saver/weather/MetNoForecast.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vesk::TemperatureKind;
    using vesk::TemperatureUnit;
    const auto forecast = vesk::MetNoForecast::decode(vesk::fuzz::textOf(data, size));
    if (!forecast || forecast->timeseries.empty())
        return 0;
    for (const auto kind : {TemperatureKind::Air, TemperatureKind::FeelsLike}) {
        for (const auto unit : {TemperatureUnit::Celsius, TemperatureUnit::Fahrenheit}) {
            const auto value = vesk::AirTemperature::ofMetNo(forecast->timeseries.front(), kind, unit);
            if (!value)
                continue;
            vesk::fuzz::trapUnlessAirTemperature(*value, unit);
        }
    }
    return 0;
}
