// A colour setting stored by an older version: a keyed archive, read as a colour and written as
// the hex text that replaces it.
#include "FuzzInput.h"
#include "platform/plist/KeyedArchiveColor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const auto color = vesk::colorFromKeyedArchive(vesk::Data(data, data + size)))
        (void)color->toHex();
    return 0;
}
