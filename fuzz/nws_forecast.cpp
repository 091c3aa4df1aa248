// An NWS hourly forecast answer, as the weather fetch decodes it.
#include "FuzzInput.h"
#include "saver/weather/NWSForecast.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)vesk::NWSForecast::decode(vesk::fuzz::textOf(data, size));
    return 0;
}
