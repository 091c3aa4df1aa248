#include "host/CoarseRegion.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

QRegion regionOf(const std::vector<QRect>& rects)
{
    QRegion region;
    for (const QRect& rect : rects)
        region += rect;
    return region;
}

struct Coarsening {
    const char* name;
    std::vector<QRect> changed;
    std::vector<QRect> coarse;
};

class CoarseRegionTest : public testing::TestWithParam<Coarsening> {};

TEST_P(CoarseRegionTest, JoinsNearRectanglesOfEachBandOfSixteenRows)
{
    EXPECT_EQ(coarsened(regionOf(GetParam().changed)), regionOf(GetParam().coarse));
}

INSTANTIATE_TEST_SUITE_P(Regions, CoarseRegionTest,
    testing::Values(Coarsening {"nothing", {}, {}}, Coarsening {"oneRectangle", {{10, 20, 30, 40}}, {{10, 20, 30, 40}}},
        // Two stems 31 pixels apart become one; 32 apart stay two.
        Coarsening {"nearStems", {{0, 0, 4, 16}, {35, 0, 4, 16}}, {{0, 0, 39, 16}}},
        Coarsening {"farStems", {{0, 0, 4, 16}, {36, 0, 4, 16}}, {{0, 0, 4, 16}, {36, 0, 4, 16}}},
        // A pixel in one row widens its whole band, counted from the top of the changes.
        Coarsening {"slantedEdge", {{0, 5, 2, 1}, {8, 12, 2, 1}, {40, 30, 2, 1}}, {{0, 5, 10, 16}, {40, 21, 2, 10}}},
        // A rectangle taller than a band reaches every band it crosses, and the last band ends
        // with the changes.
        Coarsening {"tallAndSmall", {{100, 0, 10, 40}, {80, 20, 5, 2}}, {{100, 0, 10, 16}, {80, 16, 30, 16}, {100, 32, 10, 8}}}),
    [](const testing::TestParamInfo<Coarsening>& info) { return info.param.name; });

// A drift step changes thousands of one-pixel rectangles: the compositor is told of a few.
TEST(CoarseRegionTest, CoversEveryChangedPixelOfManyWithFewRectangles)
{
    QRegion changed;
    for (int y = 0; y < 400; ++y) {
        changed += QRect(200 + y / 3, y, 1, 1);
        changed += QRect(600 - y / 3, y, 1, 1);
    }
    const QRegion coarse = coarsened(changed);
    EXPECT_TRUE(changed.subtracted(coarse).isEmpty());
    EXPECT_LT(coarse.rectCount(), changed.rectCount() / 10);
}

}  // namespace
}  // namespace vesk
