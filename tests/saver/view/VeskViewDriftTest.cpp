#include "SaverViewHarness.h"

#include <algorithm>
#include <cmath>

namespace vesk {
namespace {

// A moment whose seconds since 1970 are a multiple of the 1200 s horizontal period.
constexpr double periodStart = 1'416'667.0 * 1200;

class DriftTest : public test::SaverViewHarness {
protected:
    // Where a frame at that moment, 5 s or more after the last, puts the content.
    [[nodiscard]] Point driftAt(double secondsSince1970)
    {
        clock.set(secondsSince1970);
        view->animateOneFrame();
        return view->contentHost().frame().origin;
    }
};

// The path itself is BurnInDrift's; here the view follows it at its own size.
TEST_F(DriftTest, FollowsTheWallClockOnATwentyMinutePathAtTheViewsSize)
{
    makeView();
    double widest = 0;
    for (double t = periodStart; t < periodStart + 1200; t += 5) {
        const Point offset = driftAt(t);
        EXPECT_EQ(offset, BurnInDrift::offset(t, view->bounds().size));
        widest = std::max(widest, std::abs(offset.x));
    }
    EXPECT_EQ(widest, 38);
    EXPECT_EQ(view->contentHost().frame().size, view->bounds().size);

    // Views of equal size drift in step, whenever they started.
    const Point first = driftAt(periodStart + 1300);
    makeView();
    EXPECT_EQ(driftAt(periodStart + 1300), first);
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

struct FrameChange {
    const char* name;
    // Sets the view's frame again, at the size it has, as hosts and superviews do.
    void (*apply)(VeskView& view, View& parent, test::FakeWindow& window);
};

class SameSizeFrame : public DriftTest, public testing::WithParamInterface<FrameChange> {};

TEST_P(SameSizeFrame, KeepsTheDriftOffset)
{
    View parent(test::screenFrame);
    makeView();
    VeskView& saver = *parent.addSubview(std::move(view));
    test::FakeWindow window(test::screenFrame, {{"main", test::screenFrame}});
    window.show(parent);
    clock.set(periodStart + 300);
    saver.startAnimation();
    saver.animateOneFrame();
    const Point offset = saver.contentHost().frame().origin;
    ASSERT_EQ(offset.x, 38);

    GetParam().apply(saver, parent, window);
    EXPECT_EQ(saver.contentHost().frame(), (Rect {offset, saver.bounds().size}));
    // The next step, 5 s later, moves it by what 5 s of the path make: less than a point.
    clock.advance(5);
    saver.animateOneFrame();
    EXPECT_EQ(saver.contentHost().frame().origin.x, 38);
    EXPECT_LE(std::abs(saver.contentHost().frame().origin.y - offset.y), 1);
}

INSTANTIATE_TEST_SUITE_P(Changes, SameSizeFrame,
    testing::Values(FrameChange {"setFrame", [](VeskView& saver, View&, test::FakeWindow&) { saver.setFrame(saver.frame()); }},
        FrameChange {"setFrameSize", [](VeskView& saver, View&, test::FakeWindow&) { saver.setFrameSize(saver.frame().size); }},
        FrameChange {"superviewResized",
            [](VeskView& saver, View& parent, test::FakeWindow&) { saver.resizeWithOldSuperviewSize(parent.frame().size); }},
        FrameChange {"movedToAnotherWindow",
            [](VeskView&, View& parent, test::FakeWindow& window) {
                parent.setWindow(nullptr);
                window.show(parent);
            }},
        FrameChange {"movedToAnotherSuperview",
            [](VeskView& saver, View& parent, test::FakeWindow&) {
                auto detached = saver.removeFromSuperview();
                parent.addSubview(std::move(detached));
            }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriftTest, ANewSizeTakesTheOffsetForThatSizeAtOnce)
{
    makeView();
    clock.set(periodStart + 300);
    view->startAnimation();
    view->animateOneFrame();
    ASSERT_EQ(view->contentHost().frame().origin.x, 38);

    // 0.015 × 1920 = 28.8.
    view->setFrameSize({1920, 1080});
    EXPECT_EQ(view->contentHost().frame().origin.x, 29);
    EXPECT_EQ(view->contentHost().frame().size, (Size {1920, 1080}));
    clock.advance(5);
    view->animateOneFrame();
    EXPECT_EQ(view->contentHost().frame().origin.x, 29);
}

}  // namespace
}  // namespace vesk
