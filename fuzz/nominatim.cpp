// A Nominatim search answer, as the city search decodes it.
#include "FuzzInput.h"
#include "saver/places/NominatimPlace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)vesk::NominatimPlace::decodeList(vesk::fuzz::textOf(data, size));
    return 0;
}
