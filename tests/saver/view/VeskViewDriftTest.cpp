#include "SaverViewHarness.h"

#include <algorithm>
#include <cmath>

namespace vesk {
namespace {

// A moment whose seconds since 1970 are a multiple of the 1200 s horizontal period.
constexpr double periodStart = 1'416'667.0 * 1200;

class DriftTest : public test::SaverViewHarness {
protected:
    [[nodiscard]] Point driftAt(double secondsSince1970)
    {
        clock.set(secondsSince1970);
        view->updateBurnInDriftIfNeeded();
        return view->contentHost().frame().origin;
    }
};

TEST_F(DriftTest, StaysWithinOnePointFivePercentOfTheViewAndReachesIt)
{
    makeView();
    double widest = 0;
    double highest = 0;
    for (double t = periodStart; t < periodStart + 2 * 1941.6; t += 5) {
        const Point offset = driftAt(t);
        EXPECT_EQ(offset.x, std::round(offset.x));
        EXPECT_EQ(offset.y, std::round(offset.y));
        widest = std::max(widest, std::abs(offset.x));
        highest = std::max(highest, std::abs(offset.y));
    }
    EXPECT_EQ(widest, 38);
    EXPECT_EQ(highest, 22);
    EXPECT_EQ(view->contentHost().frame().size, view->bounds().size);
}

TEST_F(DriftTest, FollowsTheWallClockOnATwentyMinutePath)
{
    makeView();
    EXPECT_EQ(driftAt(periodStart).x, 0);
    EXPECT_EQ(driftAt(periodStart + 300).x, 38);
    EXPECT_EQ(driftAt(periodStart + 900).x, -38);

    // Views of equal size drift in step, whenever they started.
    const Point first = driftAt(periodStart + 1000);
    makeView();
    EXPECT_EQ(driftAt(periodStart + 1000), first);
}

TEST_F(DriftTest, MovesAtMostOnceInFiveSeconds)
{
    // So wide that every frame would move it if nothing held it back.
    makeView(false, {0, 0, 256'000, 1440});
    clock.set(periodStart);
    view->startAnimation();
    std::vector<double> moves;
    Point last = view->contentHost().frame().origin;
    for (int frame = 0; frame < 30 * 30; ++frame) {
        clock.advance(1.0 / 30);
        view->animateOneFrame();
        if (view->contentHost().frame().origin != last) {
            last = view->contentHost().frame().origin;
            moves.push_back(clock.now());
        }
    }
    ASSERT_GE(moves.size(), 5u);
    for (std::size_t i = 1; i < moves.size(); ++i)
        EXPECT_GE(moves[i] - moves[i - 1], 5 - 1e-6);
}

TEST_F(DriftTest, NeverMovesThePreview)
{
    makeView(true);
    for (double t = periodStart; t < periodStart + 1200; t += 5)
        EXPECT_EQ(driftAt(t), (Point {0, 0}));
}

TEST_F(DriftTest, SwitchedOffReturnsHomeWithinFiveSecondsAndStays)
{
    makeView();
    clock.set(periodStart + 300);
    view->startAnimation();
    view->animateOneFrame();
    ASSERT_EQ(view->contentHost().frame().origin.x, 38);

    ASSERT_TRUE(store().setBool(key::burnInDrift, false));
    for (int frame = 0; frame <= 5 * 30; ++frame) {
        clock.advance(1.0 / 30);
        view->animateOneFrame();
    }
    EXPECT_EQ(view->contentHost().frame().origin, (Point {0, 0}));
    for (int frame = 0; frame < 60 * 30; ++frame) {
        clock.advance(1.0 / 30);
        view->animateOneFrame();
        ASSERT_EQ(view->contentHost().frame().origin, (Point {0, 0}));
    }
}

}  // namespace
}  // namespace vesk
