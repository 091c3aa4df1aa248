// A colour setting stored by an older version: a keyed archive, read as a colour and written as
// the hex text that replaces it. A colour read has components in 0...1 and reads back the same
// from an archive of it in each form an older version wrote, and its hex text is stable.
#include "ArchivedColor.h"
#include "platform/plist/KeyedArchiveColor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vesk::fuzz::ArchivedForm;
    const auto color = vesk::colorFromKeyedArchive(vesk::Data(data, data + size));
    if (!color)
        return 0;
    for (const double component : {color->red, color->green, color->blue, color->alpha}) {
        if (!(component >= 0 && component <= 1))
            __builtin_trap();
    }
    for (const auto form : {ArchivedForm::Rgb, ArchivedForm::White, ArchivedForm::Components}) {
        if (form == ArchivedForm::White && !(color->red == color->green && color->green == color->blue))
            continue;
        if (vesk::colorFromKeyedArchive(vesk::fuzz::archivedColor(*color, form)) != color)
            __builtin_trap();
    }
    const std::string hex = color->toHex();
    const auto reread = vesk::Color::fromHex(hex);
    if (!reread || reread->toHex() != hex)
        __builtin_trap();
    return 0;
}
