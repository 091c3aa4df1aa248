#pragma once

#include "platform/view/FontBackend.h"

#include <map>
#include <set>

namespace vesk::test {

// Round metrics for layout tests, for a font of pixel size s (times the family's width factor
// w, 1 unless set, for everything horizontal) and a text of n characters: advance n × 0.6 s w,
// line height 1.2 s, descender −0.2 s, cap height 0.7 s. The ink of a character, relative to
// its own origin on the baseline, spans 0.05 s…0.55 s horizontally and 0…0.7 s vertically,
// except "1" (0.15 s…0.35 s: off its advance's centre, as real ones are), ":" (0.25 s…0.35 s,
// up to 0.5 s) and "-" (0.1 s…0.5 s across, 0.3 s…0.32 s up); a space has no ink, and a
// text's ink is the union of its characters'. Every printable ASCII character has a glyph
// unless listed in missingGlyphs for its family. Known families are those given; registering
// a file adds the file's stem as a family.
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

    void addFamily(const std::string& family) { m_families.insert(family); }

    std::vector<std::string> registeredFiles;
    std::map<std::string, std::u16string> missingGlyphs;  // family -> characters it cannot draw
    std::map<std::string, double> widthFactors;           // family -> w

private:
    [[nodiscard]] double widthFactor(const Font& font) const;

    std::set<std::string> m_families;
};

}  // namespace vesk::test
