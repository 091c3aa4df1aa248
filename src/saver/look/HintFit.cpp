#include "saver/look/HintFit.h"

#include "platform/view/FontBackend.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vesk {

namespace {

// Advances are close to proportional to the size but not exactly so (hinting, rounding): the
// size from the ratio, on a grid of quarter units, is checked and stepped down until the text fits.
constexpr double sizeStep = 0.25;  // view units

[[nodiscard]] double widthOf(const FontBackend& fonts, const Font& font, const std::string& text)
{
    return fonts.advanceSize(font, text).width;
}

[[nodiscard]] std::optional<Font> shrunkToFit(
    const FontBackend& fonts, const std::string& text, Font font, double smallest, double maxWidth)
{
    const double width = widthOf(fonts, font, text);
    if (width <= maxWidth)
        return font;
    font.pixelSize = std::max(smallest, std::floor(font.pixelSize * maxWidth / width / sizeStep) * sizeStep);
    while (widthOf(fonts, font, text) > maxWidth) {
        if (font.pixelSize <= smallest)
            return std::nullopt;
        font.pixelSize = std::max(smallest, font.pixelSize - sizeStep);
    }
    return font;
}

// The text broken at the space after which the wider of the two lines is narrowest; the text
// itself when it has no space.
[[nodiscard]] std::string inTwoLines(const FontBackend& fonts, const std::string& text, const Font& font)
{
    std::string best = text;
    double bestWidth = widthOf(fonts, font, text);
    for (auto space = text.find(' '); space != std::string::npos; space = text.find(' ', space + 1)) {
        const std::string first = text.substr(0, space);
        const std::string second = text.substr(space + 1);
        const double wider = std::max(widthOf(fonts, font, first), widthOf(fonts, font, second));
        if (wider < bestWidth) {
            bestWidth = wider;
            best = first + '\n' + second;
        }
    }
    return best;
}

}  // namespace

HintFit HintFit::within(const FontBackend& fonts, const std::string& text, const Font& preferred, double maxWidth)
{
    Font smallest = preferred;
    smallest.pixelSize = std::min(preferred.pixelSize, smallestSize);
    if (const auto fitting = shrunkToFit(fonts, text, preferred, smallest.pixelSize, maxWidth))
        return {*fitting, text};
    return {smallest, inTwoLines(fonts, text, smallest)};
}

}  // namespace vesk
