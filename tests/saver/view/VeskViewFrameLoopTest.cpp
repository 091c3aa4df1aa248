/*
 * Steps a saver view through time on a manual clock and checks what the frames do to its
 * background, content opacity, redraws, weather requests and fallback clock. The settings, the
 * place and any cached temperature are stored before the view is built. Then the animation starts,
 * and single frames or runs of frames move the clock to moments counted in seconds from one start
 * time. Two fades run side by side: the background's from the first frame, and the content's from
 * the moment there is something to show. The tables put their moments on or just beside the
 * limits.
 */
#include "SaverViewHarness.h"

#include "saver/look/Smoothstep.h"

namespace vesk {
namespace {

// None of the four bytes is zero, so a fade from black moves red, green and blue, each by its own
// amount.
const Color configuredBackground = *Color::fromHex("#FF204080");

class FrameLoopTest : public test::SaverViewHarness {
protected:
    // The colour is in the store before a test can build its view. A constructor cannot hold a
    // fatal ASSERT, hence EXPECT.
    FrameLoopTest() { EXPECT_TRUE(store().setString(key::bgColor, configuredBackground.toHex())); }

    // A view with a temperature from the cache, started at 0 s.
    VeskView& startWithCachedTemperature(bool isPreview = false)
    {
        // Place and cache have to come before makeView, because the view takes the cached value up
        // while it is being built.
        setManualPlace(test::oslo);
        cacheTemperature(21.6, test::oslo);
        makeView(isPreview);
        // Puts the clock at 0 s before the animation starts, so the content's times in the tests
        // count from that moment.
        frameAt(0);
        view->startAnimation();
        return *view;
    }
};

struct FirstFrameCase {
    const char* name;
    bool runFrames;
    double windowFraction;  // of the screen, in both directions
    bool fades;
};

class BlackStart : public FrameLoopTest, public testing::WithParamInterface<FirstFrameCase> {};

TEST_P(BlackStart, StaysBlackUntilTheFirstFrameRanAtNinetyPercentOfTheScreen)
{
    const auto& row = GetParam();
    const Rect windowFrame {
        0, 0, test::screenFrame.width() * row.windowFraction, test::screenFrame.height() * row.windowFraction};
    makeView(false, windowFrame);
    // On a screen the window does not know, the main screen is the measure, and the window is
    // not grown to it.
    showInWindow(windowFrame, {{"main", test::screenFrame}}, std::nullopt);
    // The fraction in the row means something only while the window keeps its size. Had the view
    // grown to the screen, the rows below 1 would all test the full screen.
    ASSERT_EQ(view->frame(), windowFrame);
    view->startAnimation();
    // Without frames the view is started but its fade has not begun. With them, 2 s is well past
    // the 0.8 s fade, so the colour can be compared exactly instead of within a tolerance.
    if (row.runFrames)
        runFramesUntil(2);
    drawView();

    EXPECT_EQ(*lastBackground, row.fades ? configuredBackground : Color::black());
}

// 0.89 and 0.9 enclose the limit, and 0.9 itself already counts as large enough.
INSTANTIATE_TEST_SUITE_P(Cases, BlackStart,
    testing::Values(FirstFrameCase {"beforeTheFirstFrame", false, 1, false},
        FirstFrameCase {"windowBelowNinetyPercent", true, 0.89, false}, FirstFrameCase {"windowAtNinetyPercent", true, 0.9, true},
        FirstFrameCase {"fullScreen", true, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct FadeCase {
    const char* name;
    double secondsIntoFade;
    double fraction;  // of the way from black to the background colour
};

class BackgroundFade : public FrameLoopTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(BackgroundFade, BlendsFromBlackWithSmoothstepOverEightTenthsOfASecond)
{
    makeView();
    view->startAnimation();
    // The first frame begins the background fade, so the seconds in the table count from here.
    frameAt(0);

    runFramesUntil(GetParam().secondsIntoFade);
    drawView();
    const Color expected = Color::black().blended(GetParam().fraction, configuredBackground);
    // Moments near 1.7e9 s are exact to about 2e-7 s.
    EXPECT_NEAR(lastBackground->red, expected.red, 1e-5);
    EXPECT_NEAR(lastBackground->green, expected.green, 1e-5);
    EXPECT_NEAR(lastBackground->blue, expected.blue, 1e-5);
}

// Smoothstep is 3t² - 2t³ with t the share of 0.8 s. At 0.2 s, t is 0.25 and the blend is 0.1875 -
// 0.03125 = 0.15625; at 0.6 s, t is 0.75 and it is 1.6875 - 0.84375 = 0.84375.
INSTANTIATE_TEST_SUITE_P(Times, BackgroundFade,
    testing::Values(FadeCase {"start", 0, 0}, FadeCase {"quarter", 0.2, 0.15625}, FadeCase {"half", 0.4, 0.5},
        FadeCase {"threeQuarters", 0.6, 0.84375}, FadeCase {"end", 0.8, 1}, FadeCase {"settled", 5, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLoopTest, ThePreviewShowsTheBackgroundColourAtOnce)
{
    makeView(true);
    view->startAnimation();
    frameAt(0);
    // No drawView is needed before this: a preview is redrawn with its frames, as SteadyRedraw
    // checks, so the frame has already recorded its background.
    EXPECT_EQ(*lastBackground, configuredBackground);
    // It never fades: the colour is whole at the fade's half-way point too.
    runFramesUntil(0.4);
    EXPECT_EQ(*lastBackground, configuredBackground);
}

struct OpacityCase {
    const char* name;
    double secondsAfterStart;
    double opacity;
    bool hidden;
};

class ContentFade : public FrameLoopTest, public testing::WithParamInterface<OpacityCase> {};

TEST_P(ContentFade, WaitsHalfASecondThenFadesInWithSmoothstepOverOneAndAHalf)
{
    startWithCachedTemperature();
    runFramesUntil(GetParam().secondsAfterStart);

    // The opacity the view reports and the alpha of its host have to agree. 1e-9 is enough here,
    // since 1.25 s is exact in binary even when added to a large clock value, unlike 0.2 or 0.6 s.
    EXPECT_NEAR(view->currentContentOpacity(), GetParam().opacity, 1e-9);
    EXPECT_NEAR(view->contentHost().alpha(), GetParam().opacity, 1e-9);
    EXPECT_EQ(view->contentHost().isHidden(), GetParam().hidden);
}

// At 1.25 s the fade has run 0.75 of its 1.5 s, and smoothstep of one half is one half. It ends at
// 0.5 + 1.5 = 2 s. At opacity 0 the host is hidden as well, not just transparent.
INSTANTIATE_TEST_SUITE_P(Times, ContentFade,
    testing::Values(OpacityCase {"beforeTheDelay", 0.4, 0, true}, OpacityCase {"halfWay", 1.25, 0.5, false},
        OpacityCase {"done", 2, 1, false}, OpacityCase {"steady", 30, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RedrawCase {
    const char* name;
    bool isPreview;
    bool ambient;
    bool redraws;
};

class SteadyRedraw : public FrameLoopTest, public testing::WithParamInterface<RedrawCase> {};

TEST_P(SteadyRedraw, NothingIsRedrawnOnceTheBackgroundSettledOutsidePreviewAndAmbient)
{
    ASSERT_TRUE(store().setBool(key::ambientMode, GetParam().ambient));
    startWithCachedTemperature(GetParam().isPreview);
    // By 3 s both the background fade (0.8 s) and the content fade (2 s) are over, so draws
    // counted from here on belong to the steady state.
    runFramesUntil(3);
    const int drawsBefore = drawCount;
    const int framesBefore = frameCount;
    runFramesUntil(4);

    EXPECT_EQ(drawCount - drawsBefore, GetParam().redraws ? frameCount - framesBefore : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SteadyRedraw,
    testing::Values(RedrawCase {"fullScreen", false, false, false}, RedrawCase {"ambient", false, true, true},
        RedrawCase {"preview", true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLoopTest, RedrawsEveryFrameDuringTheFirstNineTenthsOfTheBackgroundFade)
{
    startWithCachedTemperature();
    // The redraws outlast the 0.8 s blend a little, so the whole colour is drawn before they stop.
    // From 0.95 s on no frame draws, although the content is still fading in until 2 s: that fade
    // changes the host's alpha and needs no draw of the view.
    runFramesUntil(0.85);
    EXPECT_EQ(drawCount, frameCount);
    const int drawsDuringTheFade = drawCount;
    frameAt(0.95);
    runFramesUntil(1.5);
    EXPECT_EQ(drawCount, drawsDuringTheFade);
}

TEST_F(FrameLoopTest, WithoutWeatherShowsTheClockAndTheHintTenSecondsAfterTheFadeBegan)
{
    setManualPlace(test::oslo);
    makeView();
    view->startAnimation();
    frameAt(0);
    failWeather();

    // A frame at exactly 10 s still waits; the one after it brings the clock and the hint.
    runFramesUntil(10);
    EXPECT_EQ(view->noWeatherHintLabel(), nullptr);
    EXPECT_FALSE(view->isClockMode());
    EXPECT_TRUE(view->contentHost().isHidden());

    runFramesUntil(10 + 1.0 / 30);
    EXPECT_TRUE(view->isClockMode());
    ASSERT_NE(view->noWeatherHintLabel(), nullptr);
    // Inside the content host the label shares the opacity and the offset of the digits.
    EXPECT_EQ(view->noWeatherHintLabel()->superview(), &view->contentHost());
    // The fallback appears whole at once, without the half-second wait and the fade a temperature
    // gets.
    EXPECT_EQ(view->currentContentOpacity(), 1);
    EXPECT_FALSE(view->contentHost().isHidden());
}

TEST_F(FrameLoopTest, TheFirstValueReplacesTheFallbackClockAndFadesIn)
{
    setManualPlace(test::oslo);
    makeView();
    view->startAnimation();
    frameAt(0);
    failWeather();
    // The attempt at 0 s failed, so the frame at 30 s sends a second request, which the answer
    // below belongs to.
    runFramesUntil(30);
    ASSERT_NE(view->noWeatherHintLabel(), nullptr);
    ASSERT_EQ(requestCount(), 2u);

    answerTemperature(-4.4);
    // The frame after the answer takes the hint and the clock away and begins the content fade at
    // 0. That fade needs 2 s, so it is over by 33 s.
    frameAt(30 + 1.0 / 30);
    EXPECT_EQ(view->noWeatherHintLabel(), nullptr);
    EXPECT_FALSE(view->isClockMode());
    EXPECT_EQ(shownCharacters(), "-4");
    EXPECT_EQ(view->currentContentOpacity(), 0);
    EXPECT_TRUE(view->contentHost().isHidden());

    runFramesUntil(33);
    EXPECT_EQ(view->currentContentOpacity(), 1);
}

TEST_F(FrameLoopTest, RefreshesThirtySecondsAfterAFailedAttemptAndTenMinutesOnceAValueArrived)
{
    setManualPlace(test::oslo);
    makeView();
    view->startAnimation();
    // Building the view sends the first request, and starting the animation does not add another.
    ASSERT_EQ(requestCount(), 1u);
    failWeather();

    frameAt(29.9);
    EXPECT_EQ(requestCount(), 1u);
    frameAt(30);
    EXPECT_EQ(requestCount(), 2u);

    // The ten minutes count from the attempt at 30 s that brought the value.
    answerTemperature(12);
    // This is 30 s after the second attempt, so a retry would go out here if the rule for failed
    // attempts still held.
    frameAt(60);
    frameAt(629.9);
    EXPECT_EQ(requestCount(), 2u);
    frameAt(630);
    EXPECT_EQ(requestCount(), 3u);
}

struct BreathCase {
    const char* name;
    double secondsIntoBreath;
    double opacity;
    bool hidden;
};

class Breathing : public FrameLoopTest, public testing::WithParamInterface<BreathCase> {};

TEST_P(Breathing, BreathesOnATwelveSecondCycleOnceFadedIn)
{
    ASSERT_TRUE(store().setBool(key::ambientMode, true));
    startWithCachedTemperature();
    // The content fade ends at 2 s, and the breathing cycle counts from there.
    runFramesUntil(2);
    runFramesUntil(2 + GetParam().secondsIntoBreath);

    EXPECT_NEAR(view->currentContentOpacity(), GetParam().opacity, 1e-9);
    EXPECT_EQ(view->contentHost().isHidden(), GetParam().hidden);
}

// At 5.5 s the cycle is half a second short of its dark point, yet the opacity is already exactly
// 0 and the host hidden: values close to zero are cut to zero.
INSTANTIATE_TEST_SUITE_P(Times, Breathing,
    testing::Values(BreathCase {"fullAtTheStart", 0, 1, false}, BreathCase {"halfAtThreeSeconds", 3, 0.5, false},
        BreathCase {"darkAtSixSeconds", 6, 0, true}, BreathCase {"nearlyDarkCountsAsDark", 5.5, 0, true},
        BreathCase {"fullAgainAtTwelve", 12, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLoopTest, TheClockIsRedrawnOnlyWhenTheMinuteChanges)
{
    ASSERT_TRUE(store().setString(key::displayMode, "clock"));
    // The start time is 22:13:20, so 40 s is 22:14:00, 99.9 s is still in that minute and 100 s is
    // 22:15:00.
    clock.set(startTime + 20);  // 22:13:40 UTC
    makeView();
    view->startAnimation();
    runFramesUntil(40);
    ASSERT_TRUE(view->isClockMode());
    ASSERT_EQ(shownCharacters(), "10:14");
    DigitView* lastDigit = view->digitViews().back();
    // Clears the pending redraw, so needsDisplay tells only of later changes. The pointer is read
    // again after the minute changed, so the test relies on the cells being updated in place.
    lastDigit->didDraw();

    runFramesUntil(99.9);
    EXPECT_FALSE(lastDigit->needsDisplay());
    runFramesUntil(100);
    EXPECT_EQ(shownCharacters(), "10:15");
    EXPECT_TRUE(lastDigit->needsDisplay());
}

TEST_F(FrameLoopTest, ADualMonitorClockScreenFadesInWithoutWeather)
{
    ASSERT_TRUE(store().setString(key::displayMode, "dualmonitor"));
    makeView();
    // Index 1 puts the window on the second screen, which is the clock side when nothing is
    // swapped.
    showInWindow(test::screenFrame, {{"primary", {0, 0, 1920, 1080}}, {"second", test::screenFrame}}, 1);
    view->startAnimation();
    // A clock view has its content from the start: it is whole after 0.5 + 1.5 s and does not wait
    // ten seconds for a temperature.
    runFramesUntil(2);

    EXPECT_TRUE(view->isClockMode());
    EXPECT_EQ(view->noWeatherHintLabel(), nullptr);
    EXPECT_EQ(view->currentContentOpacity(), 1);
}

}  // namespace
}  // namespace vesk
