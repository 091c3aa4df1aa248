// A colour setting's text, read as hex and written back.
#include "FuzzInput.h"
#include "platform/values/Color.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto color = vesk::Color::fromHex(vesk::fuzz::textOf(data, size));
    if (!color)
        return 0;
    // Every colour read from hex is written back as the same colour.
    const auto again = vesk::Color::fromHex(color->toHex());
    if (!again || !(*again == *color))
        __builtin_trap();
    return 0;
}
