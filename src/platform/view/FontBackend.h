#pragma once

#include "platform/view/Font.h"
#include "platform/view/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Text measurement and the process's font catalogue. Text is UTF-8.
class FontBackend {
public:
    virtual ~FontBackend() = default;

    // Makes the families of a font file usable by this process; false when it cannot be read.
    virtual bool registerFontFile(const std::string& path) = 0;
    // Every family this process can use, registered files included.
    [[nodiscard]] virtual std::vector<std::string> families() const = 0;
    // The family at that size; none when the family is unknown.
    [[nodiscard]] virtual std::optional<Font> font(const std::string& family, double pixelSize) const = 0;
    // The bold member of the font's family, if the family has one.
    [[nodiscard]] virtual std::optional<Font> boldMember(const Font& font) const = 0;
    [[nodiscard]] virtual Font systemMonospacedBold(double pixelSize) const = 0;
    [[nodiscard]] virtual Font systemFont(double pixelSize, FontWeight weight) const = 0;

    // The rectangle covered by the glyph outlines, relative to the text origin on the baseline.
    [[nodiscard]] virtual Rect inkBounds(const Font& font, std::string_view text) const = 0;
    // Advance width and line height.
    [[nodiscard]] virtual Size advanceSize(const Font& font, std::string_view text) const = 0;
    // Negative: how far the line box reaches below the baseline.
    [[nodiscard]] virtual double descender(const Font& font) const = 0;
    // The height of capital letters above the baseline; the measured "H" where the face states
    // an implausible one.
    [[nodiscard]] virtual double capHeight(const Font& font) const = 0;
    [[nodiscard]] virtual bool hasGlyph(const Font& font, char16_t unit) const = 0;
    // Locale-aware, case-insensitive: negative, zero or positive.
    [[nodiscard]] virtual int compareCaseInsensitive(std::string_view a, std::string_view b) const = 0;
};

}  // namespace vesk
