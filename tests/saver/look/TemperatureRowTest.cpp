/*
 * Checks two pieces of the temperature line's geometry: the bar drawn for a minus sign and the
 * left edge of the degree ring.
 */
#include "saver/look/TemperatureRow.h"

#include "MeasureHarness.h"

namespace vesk {
namespace {

// The fake "-" has ink 0.4 s w across and 0.02 s high, its mid-y 0.31 s above the baseline.
struct BarCase {
    const char* name;
    double widthFactor;
    double barWidth;  // times the size
};

class MinusBarTest : public test::MeasureHarness, public testing::WithParamInterface<BarCase> {};

TEST_P(MinusBarTest, IsTheMinusInkMadeAtLeastAFifthWideAndAOneTwentyFifthHighCentredInItsSlot)
{
    addFamily("Roboto", GetParam().widthFactor);
    const FontMeasure measure = measureOf("Roboto");
    const double s = 100;
    // The slot starts at 10 and is 80 wide, and the baseline is at 300. The y axis points up, so
    // the bar's middle is expected at 300 + 31 = 331.
    const Rect bar = TemperatureRow::minusBar(measure, measure.font(s), s, 10, 80, 300);
    EXPECT_NEAR(bar.width(), GetParam().barWidth * s, 1e-9);
    EXPECT_NEAR(bar.height(), 0.04 * s, 1e-9);
    EXPECT_NEAR(bar.midX(), 10 + 80 / 2.0, 1e-9);
    EXPECT_NEAR(bar.midY(), 300 + 0.31 * s, 1e-9);
}

// A width factor of 0.25 narrows the ink to 0.1 of the size, so the bar is widened to 0.2. The
// height is raised from 0.02 to 0.04 in both rows.
INSTANTIATE_TEST_SUITE_P(Fonts, MinusBarTest,
    testing::Values(BarCase {"InkWiderThanTheMinimum", 1, 0.4}, BarCase {"NarrowInkKeepsAFifth", 0.25, 0.2}),
    [](const testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

struct RingCase {
    const char* name;
    const char* digits;
    double lastInkWidth;  // times the size
};

class RingLeftTest : public test::MeasureHarness, public testing::WithParamInterface<RingCase> {};

TEST_P(RingLeftTest, StartsThePaddingRightOfTheLastDigitsInk)
{
    const FontMeasure measure = measureOf();
    const double s = 100;
    // The last digit's cell starts at 200 and is 68 wide, and the padding is 3. The ink is centred
    // in the cell, so the ring follows the ink's edge and not the cell's.
    const double left = TemperatureRow::ringLeft(measure, measure.font(s), GetParam().digits, 200, 68, 3);
    EXPECT_NEAR(left, 200 + 68 / 2.0 + GetParam().lastInkWidth * s / 2 + 3, 1e-9);
}

// After an 8 the ring starts at 234 + 25 + 3 = 262, after the narrower 1 at 234 + 10 + 3 = 247. An
// empty string is measured as "0" and gives 262 again.
INSTANTIATE_TEST_SUITE_P(Digits, RingLeftTest,
    testing::Values(
        RingCase {"AfterAnEight", "28", 0.5}, RingCase {"AfterANarrowOne", "21", 0.2}, RingCase {"NoDigitsCountAsZero", "", 0.5}),
    [](const testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
