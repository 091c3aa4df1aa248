/*
 * Exercises the outer host view that holds a VeskView: its delayed fade-in, the forwarding of
 * start, stop and size, and the growing of a window to its screen. Time moves only when a test
 * moves the manual clock, and queued blocks run only on runDue(). The frame helpers therefore keep
 * one order: clock, queue, then animateOneFrame(), so a block that has come due takes effect in
 * the same frame. Window and superview cases need no frames; their result is checked straight
 * after the view is attached.
 */
#include "saver/view/PremiumStartupView.h"

#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "saver/view/VeskView.h"
#include "support/FakeFontBackend.h"
#include "support/FakeWindow.h"
#include "support/SaverFakes.h"
#include "support/SettingsSandbox.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

constexpr Rect screenFrame {0, 0, 2560, 1440};

class PremiumStartupViewTest : public testing::Test {
protected:
    PremiumStartupViewTest()
    {
        // `fonts` already received this folder's path when the members were constructed, so the
        // file is found only because the fonts are looked up later, when a view is made.
        std::filesystem::create_directories(resources.file("Fonts"));
        std::ofstream(resources.file("Fonts/Lobster.ttf")) << "font";
    }

    std::unique_ptr<PremiumStartupView> makeView(bool isPreview = false, const Rect& frame = screenFrame)
    {
        return std::make_unique<PremiumStartupView>(frame, isPreview, services);
    }

    // One host frame at that time: what the main queue has due runs first.
    void frameAt(PremiumStartupView& view, double secondsAfterStart)
    {
        clock.set(startTime + secondsAfterStart);
        queue.runDue();
        view.animateOneFrame();
    }

    // The host's frames, 1/30 s apart, for `seconds`.
    void runFrames(PremiumStartupView& view, double seconds)
    {
        // The clock moves before each frame, so the first one comes 1/30 s after the present time;
        // 2 seconds make 60 frames.
        for (int frame = 0; frame < seconds * 30; ++frame) {
            clock.advance(1.0 / 30);
            queue.runDue();
            view.animateOneFrame();
        }
    }

    // Declaration order matters from here on: `fonts` needs the backend and the folder, `queue`
    // needs the clock, and `services` needs all of these and the fakes. Views are locals of the
    // tests and so are gone before these members are destroyed.
    test::SettingsSandbox sandbox;
    test::TemporaryFolder resources;
    test::FakeFontBackend fontBackend;
    ProcessFonts fonts {fontBackend, resources.path()};
    const double startTime = 1'700'000'000;
    ManualClock clock {startTime};
    ManualMainQueue queue {clock};
    test::SaverFakes fakes;
    SaverServices services = fakes.services(clock, queue, fonts);
};

TEST_F(PremiumStartupViewTest, HoldsOneInvisibleSaverViewOnABlackBackdrop)
{
    const auto view = makeView();

    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(view->subviews().front().get(), &view->veskView());
    EXPECT_EQ(view->veskView().frame(), view->bounds());
    EXPECT_EQ(view->veskView().alpha(), 0);
    EXPECT_FALSE(view->veskView().isPreview());
    EXPECT_EQ(view->veskView().autoresizingMask(), View::WidthSizable | View::HeightSizable);
    EXPECT_EQ(view->layerBackgroundColor(), Color::black());
    EXPECT_DOUBLE_EQ(view->animationTimeInterval(), 1.0 / 30);
    EXPECT_EQ(fontBackend.registeredFiles, (std::vector<std::string> {resources.file("Fonts/Lobster.ttf")}));
}

TEST_F(PremiumStartupViewTest, BundledFontsAreRegisteredOncePerProcess)
{
    const auto first = makeView();
    // Shares `services`, and with it `fonts`, with the first view; that sharing stands in for one
    // process.
    const auto second = makeView(true);
    EXPECT_EQ(fontBackend.registeredFiles.size(), 1u);
}

struct FadePoint {
    const char* name;
    double secondsAfterStart;
    double alpha;
};

class PremiumStartupViewFade : public PremiumStartupViewTest, public testing::WithParamInterface<FadePoint> {};

TEST_P(PremiumStartupViewFade, FadesTheSaverViewInAfterADelayWithAnEaseOut)
{
    for (const bool isPreview : {false, true}) {
        // The second pass reuses the same clock, so it has to be put back to the start before the
        // view is made.
        clock.set(startTime);
        const auto view = makeView(isPreview);
        view->startAnimation();
        // Steps up to the delay's end so that the queued block can run at 0.45 s and not first at
        // the row's own, later time. The min keeps a row from being overtaken: for 0.4 the frames
        // come at 0.2, 0.4 and 0.4.
        for (const double earlier : {0.2, 0.4, 0.45})
            frameAt(*view, std::min(earlier, GetParam().secondsAfterStart));
        frameAt(*view, GetParam().secondsAfterStart);
        EXPECT_NEAR(view->veskView().alpha(), GetParam().alpha, 1e-3) << (isPreview ? "preview" : "full screen");
    }
}

// The rows describe a delay of 0.45 s and a fade of 1.35 s, ending at 1.8 s. Easing out puts the
// alpha at 0.6846 after half the fade, where a linear one would have 0.5.
INSTANTIATE_TEST_SUITE_P(Times, PremiumStartupViewFade,
    testing::Values(FadePoint {"blackBeforeTheDelay", 0.4, 0}, FadePoint {"startOfTheFade", 0.45, 0},
        FadePoint {"tenthOfTheFade", 0.45 + 0.135, 0.1606}, FadePoint {"halfTimeOfTheFade", 0.45 + 0.675, 0.6846},
        FadePoint {"done", 1.8, 1}, FadePoint {"staysShown", 10, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PremiumStartupViewTest, FadesInOnceHoweverOftenStartedOrFramed)
{
    const auto view = makeView();
    test::FakeWindow window(screenFrame, {{"primary", screenFrame}});
    window.show(*view);
    // The window, two starts and five frames could each ask for the fade; the clock stands still
    // meanwhile, so a duplicate would still be in the queue when it is counted.
    view->startAnimation();
    view->startAnimation();
    for (int frame = 0; frame < 5; ++frame)
        view->animateOneFrame();
    EXPECT_EQ(queue.pendingCount(), 1u);

    // Two seconds reach past the end of the fade at 1.8 s.
    runFrames(*view, 2);
    EXPECT_EQ(view->veskView().alpha(), 1);
    view->stopAnimation();
    // Starting again after the fade must neither reset the alpha nor queue another block.
    view->startAnimation();
    runFrames(*view, 0.5);
    EXPECT_EQ(view->veskView().alpha(), 1);
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(PremiumStartupViewTest, TheFirstFrameAloneSchedulesTheFade)
{
    const auto view = makeView();
    // No startAnimation() here: a host that goes straight to frames must still get its fade.
    view->animateOneFrame();
    EXPECT_EQ(queue.pendingCount(), 1u);
}

TEST_F(PremiumStartupViewTest, ForwardsStartAndStopToTheSaverView)
{
    const auto view = makeView();
    view->startAnimation();
    EXPECT_TRUE(view->isAnimating());
    EXPECT_TRUE(view->veskView().isAnimating());
    view->stopAnimation();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_FALSE(view->veskView().isAnimating());
}

TEST_F(PremiumStartupViewTest, TheSaverViewFollowsTheHostViewsSize)
{
    const auto view = makeView();
    view->setFrameSize({1280, 720});
    // The inner frame is in the outer view's coordinates, so its origin stays at zero.
    EXPECT_EQ(view->veskView().frame(), (Rect {0, 0, 1280, 720}));
}

TEST_F(PremiumStartupViewTest, APendingFadeOfADestroyedViewDoesNothing)
{
    auto view = makeView();
    view->startAnimation();
    // The view dies while its block is still waiting, and the queue does not drop the block.
    view.reset();
    clock.advance(1);
    // A result of 1 shows that the block did run, so it has to cope by itself with its view being
    // gone.
    EXPECT_EQ(queue.runDue(), 1u);
}

struct WindowRow {
    const char* name;
    Size window;
    bool isPreview;
    bool growsToTheScreen;
};

class PremiumStartupViewWindow : public PremiumStartupViewTest, public testing::WithParamInterface<WindowRow> {};

TEST_P(PremiumStartupViewWindow, GrowsAWindowThatIsMoreThanOnePointSmallerThanItsScreen)
{
    const auto& row = GetParam();
    // Lies to the right of the primary screen, so that growing to the wrong screen, or to an
    // origin of zero, would show.
    const Rect screen {2560, 0, 1920, 1080};
    const Rect initial {2560, 0, row.window.width, row.window.height};
    const auto view = makeView(row.isPreview, {{0, 0}, row.window});
    // Index 1 places the window on "second".
    test::FakeWindow window(initial, {{"primary", screenFrame}, {"second", screen}}, 1);
    window.show(*view);

    EXPECT_EQ(window.frame(), row.growsToTheScreen ? screen : initial);
    EXPECT_EQ(view->veskView().frame(), (Rect {{0, 0}, window.frame().size}));
}

// Either dimension is enough to trigger growth: 1920 − 1919 = 1 is tolerated, 1920 − 1918 = 2 is
// not, and neither is 1080 − 1078 = 2 at full width. The preview row is far smaller than its
// screen and still keeps its size.
INSTANTIATE_TEST_SUITE_P(Sizes, PremiumStartupViewWindow,
    testing::Values(WindowRow {"onePointNarrowerIsLeftAlone", {1919, 1080}, false, false},
        WindowRow {"twoPointsNarrowerGrows", {1918, 1080}, false, true},
        WindowRow {"twoPointsLowerGrows", {1920, 1078}, false, true},
        WindowRow {"fullSizeIsLeftAlone", {1920, 1080}, false, false}, WindowRow {"aPreviewNeverGrows", {320, 200}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PremiumStartupViewTest, AWindowWithoutAKnownScreenIsLeftAlone)
{
    const auto view = makeView(false, {0, 0, 800, 600});
    test::FakeWindow window({0, 0, 800, 600}, {{"primary", screenFrame}}, std::nullopt);
    window.show(*view);
    // Looks at the calls and not at the frame, because setting the same frame again would leave no
    // other trace.
    EXPECT_TRUE(window.setFrameCalls.empty());
}

TEST_F(PremiumStartupViewTest, InASuperviewTakesItsBoundsExceptInThePreview)
{
    for (const bool isPreview : {false, true}) {
        View parent({0, 0, 1024, 768});
        // The parent owns the added view, so the returned pointer is good until the end of this
        // pass.
        auto* view = parent.addSubview(makeView(isPreview, {0, 0, 320, 200}));
        const Rect expected = isPreview ? Rect {0, 0, 320, 200} : Rect {0, 0, 1024, 768};
        EXPECT_EQ(view->frame(), expected) << isPreview;
        EXPECT_EQ(view->veskView().frame(), (Rect {{0, 0}, expected.size})) << isPreview;
    }
}

}  // namespace
}  // namespace vesk
