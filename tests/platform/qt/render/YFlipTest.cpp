/*
 * Converts rectangles between view coordinates, with y up, and Qt's, with y down, and checks both
 * directions against a table.
 */
#include "platform/qt/render/YFlip.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

struct FlipCase {
    const char* name;
    double height;
    Rect view;  // origin bottom left, y up
    QRectF qt;  // origin top left, y down
};

class YFlipCases : public testing::TestWithParam<FlipCase> {};

TEST_P(YFlipCases, ARectangleLandsOnTheOtherSideAndComesBack)
{
    const auto& [name, height, view, qt] = GetParam();
    const YFlip flip(height);
    // The new top is height - y - rectangle height: 100 - 0 - 20 = 80, and with height 0, 0 + 3 -
    // 10 = -7. A point has no height to subtract, so the origin (10, 0) lands at y = 100, the
    // rectangle's bottom.
    EXPECT_EQ(flip.toQt(view), qt);
    EXPECT_EQ(flip.toView(qt), view);
    EXPECT_EQ(flip.toQt(view.origin), QPointF(view.minX(), qt.bottom())) << "a rectangle's origin is its bottom left corner";
}

INSTANTIATE_TEST_SUITE_P(Rectangles, YFlipCases,
    testing::Values(FlipCase {"atTheBottom", 100, {10, 0, 30, 20}, {10, 80, 30, 20}},
        FlipCase {"atTheTop", 100, {0, 90, 5, 10}, {0, 0, 5, 10}},
        FlipCase {"reachingBeyondBothEdges", 50, {-4, -10, 8, 70}, {-4, -10, 8, 70}},
        FlipCase {"fractional", 10.5, {1.25, 2.5, 3, 4}, {1.25, 4, 3, 4}},
        FlipCase {"aboutTheBaselineOfText", 0, {2, -3, 6, 10}, {2, -7, 6, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
