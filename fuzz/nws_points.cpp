// An NWS points answer, as the weather fetch decodes it.
#include "FuzzInput.h"
#include "saver/weather/NWSPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)vesk::NWSPoints::decode(vesk::fuzz::textOf(data, size));
    return 0;
}
