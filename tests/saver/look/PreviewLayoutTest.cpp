/*
 * Checks the font size the preview settles on and the measures of its degree ring, using the fake
 * font's round metrics.
 */
#include "saver/look/PreviewLayout.h"

#include "MeasureHarness.h"

#include <cmath>

namespace vesk {
namespace {

using PreviewLayoutTest = test::MeasureHarness;

struct PreviewSizeCase {
    const char* name;
    double widthFactor;
    double expectedSize;
};

class PreviewSizeTest : public PreviewLayoutTest, public testing::WithParamInterface<PreviewSizeCase> {};

// Two glyph origins are expected at any size, one for each digit of 72.
TEST_P(PreviewSizeTest, ShrinksInSixPercentStepsNeverPastTheFirstSizeAtTwelve)
{
    addFamily("Roboto", GetParam().widthFactor);
    const PreviewLayout layout = PreviewLayout::fit(measureOf("Roboto"), SignedDigits::of(72));
    EXPECT_NEAR(layout.fontSize, GetParam().expectedSize, 1e-9);
    EXPECT_EQ(layout.glyphOrigins.size(), 2u);
}

// In the second row the fourth step gives 43.72, which needs 176.2 and is too wide; the fifth
// gives 41.10 and 165.6, which fits. In the last row step 24 gives 12.68, still above 12, so one
// more step is taken and the search ends at 11.92.
INSTANTIATE_TEST_SUITE_P(Fonts, PreviewSizeTest,
    testing::Values(PreviewSizeCase {"FitsAtOnce", 1, 56},
        // 72 in a font three times as wide needs 4.03 s ≤ 171.
        PreviewSizeCase {"ThreeTimesAsWide", 3, 56 * std::pow(0.94, 5)},
        PreviewSizeCase {"NeverFits", 40, 56 * std::pow(0.94, 25)}),
    [](const testing::TestParamInfo<PreviewSizeCase>& info) { return std::string(info.param.name); });

TEST_F(PreviewLayoutTest, TheRingIsLargerAndCloserThanOnTheScreen)
{
    const double s = 56;
    const PreviewMetrics metrics = PreviewLayout::measure(measureOf(), s, false, 2);
    // 0.22 of the cap height (0.7 s), with 0.35 of it as padding and no lower bound.
    EXPECT_NEAR(metrics.ringDiameter, 0.22 * 0.7 * s, 1e-9);
    EXPECT_NEAR(metrics.ringPadding, 0.35 * metrics.ringDiameter, 1e-9);
    EXPECT_NEAR(metrics.totalW, 2 * 0.68 * s + 1.4 * metrics.ringDiameter + metrics.ringPadding, 1e-9);
    // The plain font fits at once at 56, the size measured above, so both rings must agree. Its
    // diameter is 8.624, and 0.16 of that is 1.38, hence the minimum line width.
    const PreviewLayout layout = PreviewLayout::fit(measureOf(), SignedDigits::of(72));
    EXPECT_NEAR(layout.ring.width(), metrics.ringDiameter, 1e-9);
    EXPECT_DOUBLE_EQ(layout.ringLineWidth, 1.5) << "0.16 of the diameter is below 1.5";
}

}  // namespace
}  // namespace vesk
