#include "support/FakeFontBackend.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vesk::test {

namespace {

std::size_t characterCount(std::string_view text)
{
    // Counts UTF-8 lead bytes, so "°" is one character.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

FakeFontBackend::FakeFontBackend(std::set<std::string> families)
    : m_families(std::move(families))
{
}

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

Rect FakeFontBackend::inkBounds(const Font& font, std::string_view text) const
{
    const std::size_t n = characterCount(text);
    const bool blank = std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
    if (n == 0 || blank)
        return {};
    const double s = font.pixelSize;
    return {0.05 * s, 0, (0.6 * static_cast<double>(n) - 0.1) * s, 0.7 * s};
}

Size FakeFontBackend::advanceSize(const Font& font, std::string_view text) const
{
    return {0.6 * font.pixelSize * static_cast<double>(characterCount(text)), 1.2 * font.pixelSize};
}

double FakeFontBackend::descender(const Font& font) const
{
    return -0.2 * font.pixelSize;
}

double FakeFontBackend::capHeight(const Font& font) const
{
    return 0.7 * font.pixelSize;
}

bool FakeFontBackend::hasGlyph(const Font&, char16_t unit) const
{
    return unit >= 0x20 && unit < 0x7F;
}

int FakeFontBackend::compareCaseInsensitive(std::string_view a, std::string_view b) const
{
    const auto lower = [](std::string_view text) {
        std::string result(text);
        std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
        return result;
    };
    return lower(a).compare(lower(b));
}

}  // namespace vesk::test
