#pragma once

#include "platform/view/FontBackend.h"

#include <QCollator>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <QString>

#include <map>
#include <optional>
#include <tuple>

namespace vesk {

// Fonts and text measurement on Qt. Sizes are pixel sizes, fractional ones included; outlines
// come from the glyphs themselves, so ink bounds and painting agree exactly. Needs a
// QGuiApplication; use from the main thread only.
class QtFontBackend final : public FontBackend {
public:
    QtFontBackend();

    bool registerFontFile(const std::string& path) override;
    [[nodiscard]] std::vector<std::string> families() const override;
    [[nodiscard]] std::optional<Font> font(const std::string& family, double pixelSize) const override;
    [[nodiscard]] std::optional<Font> boldMember(const Font& font) const override;
    // fontconfig's "monospace" in bold.
    [[nodiscard]] Font systemMonospacedBold(double pixelSize) const override;
    [[nodiscard]] Font systemFont(double pixelSize, FontWeight weight) const override;
    [[nodiscard]] Rect inkBounds(const Font& font, std::string_view text) const override;
    [[nodiscard]] Size advanceSize(const Font& font, std::string_view text) const override;
    [[nodiscard]] double descender(const Font& font) const override;
    [[nodiscard]] double capHeight(const Font& font) const override;
    [[nodiscard]] bool hasGlyph(const Font& font, char16_t unit) const override;
    [[nodiscard]] int compareCaseInsensitive(std::string_view a, std::string_view b) const override;

    // The glyph outlines of `text` laid out from the origin on the baseline, y growing downward
    // as Qt paints.
    [[nodiscard]] QPainterPath textPath(const Font& font, std::string_view text) const;
    [[nodiscard]] QRawFont rawFont(const Font& font) const;

private:
    using RawFontKey = std::tuple<std::string, FontWeight, double>;

    [[nodiscard]] const QSet<QString>& familySet() const;

    QString m_monospaceFamily;
    QString m_systemFamily;
    QCollator m_collator;
    mutable std::optional<QSet<QString>> m_families;
    mutable std::map<RawFontKey, QRawFont> m_rawFonts;
};

}  // namespace vesk
