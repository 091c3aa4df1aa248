// A MET Norway forecast answer, as the weather fetch decodes it.
#include "FuzzInput.h"
#include "saver/weather/MetNoForecast.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)vesk::MetNoForecast::decode(vesk::fuzz::textOf(data, size));
    return 0;
}
