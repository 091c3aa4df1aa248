/*
 * Ties one family name to the process's fonts, so that layouts can measure text without handling
 * either. Fonts come through FontResolver, measurements straight from the backend. The
 * ProcessFonts is held by reference and must outlive this object.
 */
#include "saver/look/FontMeasure.h"

#include "saver/look/FontResolver.h"

#include <utility>

namespace vesk {

FontMeasure::FontMeasure(ProcessFonts& fonts, std::string resolvedName)
    : m_fonts(fonts)
    , m_resolvedName(std::move(resolvedName))
{}

Font FontMeasure::font(double size) const
{
    return FontResolver::font(m_fonts, m_resolvedName, size);
}

Size FontMeasure::advance(const Font& font, std::string_view text) const
{
    return m_fonts.backend.advanceSize(font, text);
}

Rect FontMeasure::ink(const Font& font, std::string_view text) const
{
    return m_fonts.backend.inkBounds(font, text);
}

double FontMeasure::descender(const Font& font) const
{
    return m_fonts.backend.descender(font);
}

double FontMeasure::capHeight(const Font& font) const
{
    return m_fonts.backend.capHeight(font);
}

}  // namespace vesk
