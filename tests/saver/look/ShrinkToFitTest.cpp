#include "saver/look/ShrinkToFit.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

struct SearchCase {
    const char* name;
    ShrinkToFit steps;
    double widestFitting;            // a size fits when it is at most this
    std::vector<double> triedSizes;  // in the order measured
};

class ShrinkToFitTest : public testing::TestWithParam<SearchCase> {};

TEST_P(ShrinkToFitTest, StepsDownUntilTheMetricsFitOrTheFloorIsReached)
{
    const SearchCase& c = GetParam();
    std::vector<double> tried;
    // The metrics of a size: twice the size, so that they are told apart from it.
    const auto result = c.steps.search(
        [&](double size) {
            tried.push_back(size);
            return 2 * size;
        },
        [&](double metrics) { return metrics <= 2 * c.widestFitting; });
    EXPECT_EQ(tried, c.triedSizes);
    EXPECT_DOUBLE_EQ(result.fontSize, c.triedSizes.back());
    EXPECT_DOUBLE_EQ(result.metrics, 2 * c.triedSizes.back()) << "the metrics of the size returned";
}

INSTANTIATE_TEST_SUITE_P(Searches, ShrinkToFitTest,
    testing::Values(SearchCase {"FitsAtTheStart", {100, 0.5, 10}, 100, {100}},
        SearchCase {"StopsAtTheFirstSizeThatFits", {100, 0.5, 10}, 30, {100, 50, 25}},
        SearchCase {"AnExactFitCounts", {100, 0.5, 10}, 50, {100, 50}},
        // 25 is above the floor, so one more step is taken; 12.5 is at or below it.
        SearchCase {"NothingFitsStopsBelowTheFloor", {100, 0.5, 20}, 1, {100, 50, 25, 12.5}},
        SearchCase {"AStartAtTheFloorTakesNoStep", {20, 0.5, 20}, 1, {20}}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
