/*
 * Answers font questions from fixed proportions of the pixel size instead of real font files, so
 * layout tests can work out expected numbers by hand. Vertical measures depend on the size alone;
 * horizontal ones are also scaled by the family's entry in widthFactors. Text is walked as UTF-8
 * with one advance per character, in the same way for ink and for advance.
 */
#include "support/FakeFontBackend.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vesk::test {

namespace {

std::size_t characterCount(std::string_view text)
{
    // Counts UTF-8 lead bytes, so "°" is one character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

FakeFontBackend::FakeFontBackend(std::set<std::string> families)
    : m_families(std::move(families))
{}

// The file is never opened, so the path need not exist: "fonts/Digits.ttf" simply makes "Digits" a
// known family. Registering it again adds another record but no second family.
bool FakeFontBackend::registerFontFile(const std::string& path)
{
    registeredFiles.push_back(path);
    m_families.insert(std::filesystem::path(path).stem().string());
    return true;
}

std::vector<std::string> FakeFontBackend::families() const
{
    return {m_families.begin(), m_families.end()};
}

std::optional<Font> FakeFontBackend::font(const std::string& family, double pixelSize) const
{
    if (!m_families.count(family))
        return std::nullopt;
    return Font {family, pixelSize, FontWeight::Regular};
}

std::optional<Font> FakeFontBackend::boldMember(const Font& font) const
{
    return Font {font.family, font.pixelSize, FontWeight::Bold};
}

Font FakeFontBackend::systemMonospacedBold(double pixelSize) const
{
    return {"Monospace", pixelSize, FontWeight::Bold};
}

Font FakeFontBackend::systemFont(double pixelSize, FontWeight weight) const
{
    return {"System", pixelSize, weight};
}

// Families without an entry in widthFactors keep the normal width of 1.
double FakeFontBackend::widthFactor(const Font& font) const
{
    const auto factor = widthFactors.find(font.family);
    return factor == widthFactors.end() ? 1.0 : factor->second;
}

// Moves a pen along the baseline and merges each character's ink box. For "11" at size 100 and
// factor 1 the boxes span 15 to 35 and, with the pen at 60, 75 to 95, so the result starts at 15
// and is 80 wide and 70 high.
Rect FakeFontBackend::inkBounds(const Font& font, std::string_view text) const
{
    const double s = font.pixelSize;
    const double w = widthFactor(font);
    double left = 0, right = 0, bottom = 0, top = 0;
    bool any = false;
    double pen = 0;
    for (const char c : text) {
        // Continuation bytes neither draw nor move the pen, which keeps this walk in step with
        // characterCount.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
            continue;
        Rect ink {0.05, 0, 0.5, 0.7};
        if (c == '1')
            ink = {0.15, 0, 0.2, 0.7};
        else if (c == ':')
            ink = {0.25, 0, 0.1, 0.5};
        else if (c == '-')
            ink = {0.1, 0.3, 0.4, 0.02};
        if (c != ' ') {
            const double l = pen + ink.minX() * s * w, r = pen + ink.maxX() * s * w;
            const double b = ink.minY() * s, t = ink.maxY() * s;
            // The first ink sets the bounds rather than being merged with the initial zeros;
            // otherwise the left edge of "1" would stay at 0 instead of 0.15 of the size.
            left = any ? std::min(left, l) : l;
            right = any ? std::max(right, r) : r;
            bottom = any ? std::min(bottom, b) : b;
            top = any ? std::max(top, t) : t;
            any = true;
        }
        // Spaces advance the pen too, so they shift the ink that follows although they add none.
        pen += 0.6 * s * w;
    }
    if (!any)
        return {};
    return {left, bottom, right - left, top - bottom};
}

Size FakeFontBackend::advanceSize(const Font& font, std::string_view text) const
{
    // "12:34" at size 100 and factor 1 measures 5 × 60 = 300 by 120; the ink inside it is
    // narrower.
    return {0.6 * font.pixelSize * widthFactor(font) * static_cast<double>(characterCount(text)), 1.2 * font.pixelSize};
}

double FakeFontBackend::descender(const Font& font) const
{
    return -0.2 * font.pixelSize;
}

double FakeFontBackend::capHeight(const Font& font) const
{
    return 0.7 * font.pixelSize;
}

bool FakeFontBackend::hasGlyph(const Font& font, char16_t unit) const
{
    // A family's missing characters are checked first, so a test can take away even a printable
    // ASCII one. The measuring methods do not ask this and give such a character its normal box.
    if (const auto missing = missingGlyphs.find(font.family);
        missing != missingGlyphs.end() && missing->second.find(unit) != std::u16string::npos)
        return false;
    return unit >= 0x20 && unit < 0x7F;
}

int FakeFontBackend::compareCaseInsensitive(std::string_view a, std::string_view b) const
{
    const auto lower = [](std::string_view text) {
        std::string result(text);
        // The unsigned parameter matters: tolower is undefined for negative values, which bytes
        // above 0x7F would be where char is signed.
        std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
        return result;
    };
    return lower(a).compare(lower(b));
}

}  // namespace vesk::test
