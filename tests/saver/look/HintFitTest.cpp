/*
 * Checks how a hint is fitted to a width: it keeps its preferred size if it can, otherwise
 * shrinks, and at the smallest size breaks into two lines.
 */
#include "saver/look/HintFit.h"

#include "support/FakeFontBackend.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// The fake font advances 0.6 × the size for every character: 57 characters at 13 are 444.6 wide.
const std::string cityHint = "To show the temperature, set your city in vesk's settings";

struct FitCase {
    const char* name;
    std::string text;
    double maxWidth;
    double fontSize;
    std::string fitted;
};

class HintFitting : public testing::TestWithParam<FitCase> {};

TEST_P(HintFitting, KeepsItsSizeWhereItFitsElseShrinksThenTakesTwoLines)
{
    const auto& row = GetParam();
    const test::FakeFontBackend fonts;
    const Font preferred {"System", 13, FontWeight::Medium};

    const HintFit fit = HintFit::within(fonts, row.text, preferred, row.maxWidth);

    // The size is the one property of the font that fitting may change; family and weight stay as
    // preferred.
    EXPECT_NEAR(fit.font.pixelSize, row.fontSize, 1e-9);
    EXPECT_EQ(fit.font.family, preferred.family);
    EXPECT_EQ(fit.font.weight, preferred.weight);
    EXPECT_EQ(fit.text, row.fitted);
}

// At 9 the hint is 57 × 5.4 = 307.8 wide, so it still fits 310 on one line but not 288, where a
// space is replaced by a line break. "Unbreakable" is 59.4 wide at 9 and has no space, so it stays
// on one line at 9 although that is wider than 50.
INSTANTIATE_TEST_SUITE_P(Widths, HintFitting,
    testing::Values(FitCase {"roomToSpare", cityHint, 1296, 13, cityHint}, FitCase {"justFits", cityHint, 445, 13, cityHint},
        // 400 / (0.6 × 57) = 11.69…, in quarter units 11.5: 393.3 wide.
        FitCase {"shrunk", cityHint, 400, 11.5, cityHint}, FitCase {"atTheSmallestSize", cityHint, 310, 9, cityHint},
        // At 9 neither line of 28 characters is wider than 151.2.
        FitCase {"inTwoBalancedLines", cityHint, 288, 9, "To show the temperature, set\nyour city in vesk's settings"},
        FitCase {"noSpaceToBreakAt", "Unbreakable", 50, 9, "Unbreakable"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
