#pragma once

#include "platform/view/FontBackend.h"

#include <set>

namespace vesk::test {

// Round metrics for layout tests, for a font of pixel size s and a text of n characters:
// advance n × 0.6 s, line height 1.2 s, descender −0.2 s, cap height 0.7 s; the ink of each
// character spans 0.05 s…0.55 s of its advance horizontally and 0…0.7 s vertically (a space has
// no ink). Known families are those given; registering a file adds the file's stem as a family.
class FakeFontBackend : public FontBackend {
public:
    explicit FakeFontBackend(std::set<std::string> families = {"Menlo", "Helvetica"});

    bool registerFontFile(const std::string& path) override;
    [[nodiscard]] std::vector<std::string> families() const override;
    [[nodiscard]] std::optional<Font> font(const std::string& family, double pixelSize) const override;
    [[nodiscard]] std::optional<Font> boldMember(const Font& font) const override;
    [[nodiscard]] Font systemMonospacedBold(double pixelSize) const override;
    [[nodiscard]] Font systemFont(double pixelSize, FontWeight weight) const override;
    [[nodiscard]] Rect inkBounds(const Font& font, std::string_view text) const override;
    [[nodiscard]] Size advanceSize(const Font& font, std::string_view text) const override;
    [[nodiscard]] double descender(const Font& font) const override;
    [[nodiscard]] double capHeight(const Font& font) const override;
    [[nodiscard]] bool hasGlyph(const Font& font, char16_t unit) const override;
    [[nodiscard]] int compareCaseInsensitive(std::string_view a, std::string_view b) const override;

    std::vector<std::string> registeredFiles;

private:
    std::set<std::string> m_families;
};

}  // namespace vesk::test
