#pragma once

#include "platform/view/Font.h"
#include "platform/view/Geometry.h"
#include "saver/look/ProcessFonts.h"

#include <string>
#include <string_view>

namespace vesk {

// One resolved family at any size, and what the layouts measure of its text; view units.
class FontMeasure {
public:
    FontMeasure(ProcessFonts& fonts, std::string resolvedName);

    // The family's drawing font at that size, as FontResolver gives it.
    [[nodiscard]] Font font(double size) const;
    // Advance width and line height.
    [[nodiscard]] Size advance(const Font& font, std::string_view text) const;
    // The glyph outlines' bounds, relative to the text origin on the baseline.
    [[nodiscard]] Rect ink(const Font& font, std::string_view text) const;
    // Negative: how far the line box reaches below the baseline.
    [[nodiscard]] double descender(const Font& font) const;
    [[nodiscard]] double capHeight(const Font& font) const;

private:
    ProcessFonts& m_fonts;
    std::string m_resolvedName;
};

}  // namespace vesk
