#include "saver/look/ClockLayout.h"

#include "MeasureHarness.h"

#include <cmath>

namespace vesk {
namespace {

// With the fake metrics at font size s: digit cells 0.68 s, the colon cell 0.64 s, a gap of
// 0.01 s after each cell, cells 1.26 s high; the period label at 0.13 s needs 0.164 s.
using ClockLayoutTest = test::MeasureHarness;

struct ClockSizeCase {
    const char* name;
    double width;
    bool use24Hour;
    double expectedSize;
};

class ClockSizeTest : public ClockLayoutTest, public testing::WithParamInterface<ClockSizeCase> {};

TEST_P(ClockSizeTest, StartsAtEightyTwoPercentOfTheHeightAndShrinksUntilTimeAndTwoPeriodsFit)
{
    const ClockSizeCase& c = GetParam();
    const FontMeasure measure = measureOf();
    const ClockText text = ClockText::at(0, 5, c.use24Hour);
    const ClockLayout layout = ClockLayout::fit(measure, {c.width, 1080}, text);
    EXPECT_NEAR(layout.fontSize, c.expectedSize, 1e-9);
    EXPECT_EQ(layout.periodOrigin.has_value(), !c.use24Hour);

    const auto fitsAt = [&](double s) {
        const ClockMetrics metrics = ClockLayout::measure(measure, s, 5, text.period);
        EXPECT_EQ(metrics.periodExtra > 0, !c.use24Hour);
        return metrics.totalW + 2 * metrics.periodExtra <= c.width * 0.95;
    };
    EXPECT_TRUE(fitsAt(layout.fontSize));
    if (layout.fontSize < 0.82 * 1080) {
        EXPECT_FALSE(fitsAt(layout.fontSize / 0.95));
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, ClockSizeTest,
    testing::Values(
        // 3.4 s for the time and 2 × 0.164 s for the label must fit in 1824.
        ClockSizeCase {"TwelveHourOnFullHd", 1920, false, 885.6 * std::pow(0.95, 12)},
        ClockSizeCase {"TwentyFourHourReservesNothing", 1920, true, 885.6 * std::pow(0.95, 10)},
        ClockSizeCase {"WideFrameKeepsTheStartingSize", 4000, true, 885.6}),
    [](const testing::TestParamInfo<ClockSizeCase>& info) { return std::string(info.param.name); });

TEST_F(ClockLayoutTest, ThePeriodLabelFontIsThirteenPercentOfTheDigitsAndNeverBelowFourteen)
{
    EXPECT_DOUBLE_EQ(ClockLayout::periodFontSize(200), 26);
    EXPECT_DOUBLE_EQ(ClockLayout::periodFontSize(100), 14);
    const ClockLayout layout = ClockLayout::fit(measureOf(), {1920, 1080}, ClockText::at(13, 0, false));
    EXPECT_EQ(layout.periodFont, measureOf().font(0.13 * layout.fontSize));
    ASSERT_EQ(layout.cells.size(), 4u);
    // Just right of the last cell: the cell's own gap taken back, the label's gap of 0.008 s added.
    EXPECT_NEAR(layout.periodOrigin->x, layout.cells.back().maxX() + 0.008 * layout.fontSize, 1e-9);
}

}  // namespace
}  // namespace vesk
