/*
 * Checks that the width of a digit cell is the widest advance among a fixed set of sample digits,
 * with separate sets for the temperature and the clock.
 */
#include "saver/look/WidestDigit.h"

#include "support/FakeFontBackend.h"

#include <gtest/gtest.h>

#include <map>

namespace vesk {
namespace {

// Digits of their own advance widths (times the size); every other text as FakeFontBackend has it.
class UnevenDigitsBackend : public test::FakeFontBackend {
public:
    // A single character found in the map gets its own width, scaled by the font size, with the
    // plain height. Anything else keeps the base result. The length test comes first because
    // front() must not be called on an empty text.
    [[nodiscard]] Size advanceSize(const Font& font, std::string_view text) const override
    {
        const Size plain = FakeFontBackend::advanceSize(font, text);
        const auto width = text.size() == 1 ? widths.find(text.front()) : widths.end();
        return width == widths.end() ? plain : Size {width->second * font.pixelSize, plain.height};
    }

    // Empty means that all digits have the plain width.
    std::map<char, double> widths;
};

struct WidestCase {
    const char* name;
    std::map<char, double> widths;
    double temperatureWidest;  // times the size
    double clockWidest;        // times the size
};

class WidestDigitTest : public testing::TestWithParam<WidestCase> {
protected:
    UnevenDigitsBackend backend;
    ProcessFonts fonts {backend, std::nullopt};
};

TEST_P(WidestDigitTest, TakesTheWidestOfItsSamplesOnly)
{
    backend.widths = GetParam().widths;
    const FontMeasure measure {fonts, "SF Mono"};
    const Font font = measure.font(100);
    // Both sample sets are measured with the same font and widths, so a difference between the
    // results comes from the samples alone.
    EXPECT_DOUBLE_EQ(WidestDigit::advance(measure, font, WidestDigit::temperatureSamples), GetParam().temperatureWidest * 100);
    EXPECT_DOUBLE_EQ(WidestDigit::advance(measure, font, WidestDigit::clockSamples), GetParam().clockWidest * 100);
}

// The second row shows the sets differ: the 6 at 0.9 counts for the temperature but not for the
// clock, which takes the 5 at 0.8. 4, 7 and 1 are in neither set, so even a width of 2.0 leaves
// the result at 0.6. In the last row the 0 at 0.7 wins over the narrow 8.
INSTANTIATE_TEST_SUITE_P(Fonts, WidestDigitTest,
    testing::Values(WidestCase {"EvenDigits", {}, 0.6, 0.6},
        WidestCase {"TheTemperatureSamplesASixTheClockAFive", {{'6', 0.9}, {'5', 0.8}}, 0.9, 0.8},
        WidestCase {"DigitsOutsideTheSamplesDoNotCount", {{'4', 2.0}, {'7', 1.5}, {'1', 1.0}}, 0.6, 0.6},
        WidestCase {"ANarrowEightDoesNotNarrowTheCell", {{'8', 0.3}, {'0', 0.7}}, 0.7, 0.7}),
    [](const testing::TestParamInfo<WidestCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
