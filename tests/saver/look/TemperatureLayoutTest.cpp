#include "saver/look/TemperatureLayout.h"

#include "MeasureHarness.h"

#include <cmath>

namespace vesk {
namespace {

// With the fake metrics at font size s: digit cells 0.68 s wide, cells 1.26 s high, the ring
// 0.084 s across with 0.0294 s padding in a 0.1176 s frame.
class TemperatureLayoutTest : public test::MeasureHarness {
protected:
    // Whether the line fits a frame `width` wide as the size search demands.
    static bool fits(const TemperatureMetrics& metrics, double width)
    {
        const double ringCellEnd = width * 0.5 + (metrics.totalW - metrics.degCellW) * 0.5 + metrics.degCellW;
        return metrics.totalW <= width * 0.95 && ringCellEnd <= width * 0.99;
    }
};

struct ShrinkCase {
    const char* name;
    double width;
    double height;
    std::int64_t value;
    const char* family;
    double widthFactor;
    double expectedSize;
};

class TemperatureShrinkTest : public TemperatureLayoutTest, public testing::WithParamInterface<ShrinkCase> {};

TEST_P(TemperatureShrinkTest, ShrinksInFivePercentStepsUntilTheLineAndTheRingFit)
{
    const ShrinkCase& c = GetParam();
    addFamily(c.family, c.widthFactor);
    const FontMeasure measure = measureOf(c.family);
    const SignedDigits text = SignedDigits::of(c.value);
    const TemperatureLayout layout = TemperatureLayout::fit(measure, {c.width, c.height}, text);
    EXPECT_NEAR(layout.fontSize, c.expectedSize, 1e-9);
    const double s = layout.fontSize;
    EXPECT_EQ(layout.metrics.font, measure.font(s));
    if (s > 40) {
        EXPECT_TRUE(fits(TemperatureLayout::measure(measure, s, text), c.width));
    }
    if (s < std::max(60.0, c.height * 0.85)) {
        EXPECT_FALSE(fits(TemperatureLayout::measure(measure, s / 0.95, text), c.width))
            << "the step before must not have fitted";
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, TemperatureShrinkTest,
    testing::Values(
        // At 828.5 the line (1812 wide) is inside 1824 but the ring would end at 1926.9 > 1900.8.
        ShrinkCase {"ThreeDigitsOnFullHd", 1920, 1080, 104, "SF Mono", 1, 918 * std::pow(0.95, 3)},
        ShrinkCase {"NegativeTwoDigitsOnFullHd", 1920, 1080, -12, "SF Mono", 1, 918 * std::pow(0.95, 3)},
        ShrinkCase {"WideFontThreeDigits", 1920, 1080, 104, "Roboto", 3, 918 * std::pow(0.95, 21)},
        // Nothing fits: the search stops at the first size at or below 40.
        ShrinkCase {"TooSmallForForty", 30, 60, 104, "SF Mono", 1, 60 * std::pow(0.95, 8)}),
    [](const testing::TestParamInfo<ShrinkCase>& info) { return std::string(info.param.name); });

TEST_F(TemperatureLayoutTest, MeasuresTheCellsTheSignAndTheRingAtOneSize)
{
    const double s = 100;
    const TemperatureMetrics positive = TemperatureLayout::measure(measureOf(), s, SignedDigits::of(23));
    EXPECT_NEAR(positive.digitW, 0.68 * s, 1e-9);
    EXPECT_NEAR(positive.cellH, 1.26 * s, 1e-9);
    EXPECT_NEAR(positive.ringDiameter, 0.084 * s, 1e-9);
    EXPECT_NEAR(positive.ringPadding, 0.0294 * s, 1e-9);
    EXPECT_NEAR(positive.ringFrameSize, 0.1176 * s, 1e-9);
    EXPECT_NEAR(positive.degCellW, positive.ringFrameSize + positive.ringPadding, 1e-9);
    EXPECT_NEAR(positive.totalW, 2 * 0.68 * s + positive.degCellW, 1e-9);
    EXPECT_EQ(positive.gap, 0);
    // The sign slot: one "-" advance (0.6 s) and 0.08 s.
    const TemperatureMetrics negative = TemperatureLayout::measure(measureOf(), s, SignedDigits::of(-23));
    EXPECT_NEAR(negative.totalW - positive.totalW, 0.68 * s, 1e-9);
}

TEST_F(TemperatureLayoutTest, OnlyANegativeValueHasASignCellAndABarLeftOfItsDigits)
{
    const TemperatureLayout positive = TemperatureLayout::fit(measureOf(), {1920, 1080}, SignedDigits::of(12));
    EXPECT_FALSE(positive.signCell);
    EXPECT_FALSE(positive.minusBar);
    ASSERT_EQ(positive.digitCells.size(), 2u);

    const TemperatureLayout negative = TemperatureLayout::fit(measureOf(), {1920, 1080}, SignedDigits::of(-12));
    ASSERT_TRUE(negative.signCell && negative.minusBar);
    ASSERT_EQ(negative.digitCells.size(), 2u);
    EXPECT_NEAR(negative.signCell->maxX(), negative.digitCells[0].minX(), 1e-9);
    EXPECT_NEAR(negative.minusBar->midX(), negative.signCell->midX(), 1e-9);
    EXPECT_EQ(negative.signCell->minY(), negative.digitCells[0].minY());
    // Sign and digits together are centred; the ring hangs outside.
    EXPECT_NEAR(negative.signCell->minX() + negative.digitCells[1].maxX(), 1920, 1e-9);
    EXPECT_GT(negative.ringFrame.minX(), negative.digitCells[1].midX());
}

}  // namespace
}  // namespace vesk
