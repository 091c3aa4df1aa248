// A wall clock set back or forward while the saver runs (an NTP step, a manual correction, a
// new time zone): the picture and its schedule go on, and the clock reads the new time.
#include "SaverViewHarness.h"

namespace vesk {
namespace {

const Color configuredBackground = *Color::fromHex("#FF204080");

class WallClockStepTest : public test::SaverViewHarness {
protected:
    WallClockStepTest() { EXPECT_TRUE(store().setString(key::bgColor, configuredBackground.toHex())); }

    // A view with a temperature from the cache, started at 0 s and faded in by 5 s.
    void runWithCachedTemperature()
    {
        setManualPlace(test::oslo);
        cacheTemperature(21.6, test::oslo);
        makeView();
        frameAt(0);
        view->startAnimation();
        runFramesUntil(5);
    }

    // The 24-hour clock from 22:13:40 UTC, shown by 5 s.
    void runClock()
    {
        ASSERT_TRUE(store().setString(key::displayMode, "clock"));
        ASSERT_TRUE(store().setBool(key::use24HourClock, true));
        clock.set(startTime + 20);
        makeView();
        view->startAnimation();
        runFramesUntil(5);
        ASSERT_EQ(shownCharacters(), "22:13");
    }

    [[nodiscard]] bool showsTheTemperatureInFull() const
    {
        return !view->isClockMode() && shownCharacters() == "22" && view->currentContentOpacity() == 1
            && !view->contentHost().isHidden() && lastBackground == configuredBackground;
    }
};

struct StepCase {
    const char* name;
    double seconds;  // how far the wall clock is set forward; below 0, back
};

const auto steps = testing::Values(StepCase {"ninetySecondsBack", -90}, StepCase {"fiveMinutesBack", -300},
    StepCase {"anHourBack", -3600}, StepCase {"anHourForward", 3600}, StepCase {"aDayForward", 86400});

const auto stepName = [](const auto& info) { return std::string(info.param.name); };

class StepKeepsThePicture : public WallClockStepTest, public testing::WithParamInterface<StepCase> {};

TEST_P(StepKeepsThePicture, TheTemperatureStaysInFullOnItsBackground)
{
    runWithCachedTemperature();
    ASSERT_TRUE(showsTheTemperatureInFull());

    clock.stepWall(GetParam().seconds);
    for (const double at : {5.0 + 1.0 / 30, 6.0, 30.0}) {
        runFramesUntil(at);
        EXPECT_TRUE(showsTheTemperatureInFull())
            << at << " s: opacity " << view->currentContentOpacity() << ", \"" << shownCharacters() << '"';
    }
}

TEST_P(StepKeepsThePicture, AStepDuringTheFadeInLetsItFinishOnTime)
{
    setManualPlace(test::oslo);
    cacheTemperature(21.6, test::oslo);
    makeView();
    frameAt(0);
    view->startAnimation();
    runFramesUntil(1.25);
    ASSERT_NEAR(view->currentContentOpacity(), 0.5, 1e-9);

    clock.stepWall(GetParam().seconds);
    runFramesUntil(2);
    EXPECT_TRUE(showsTheTemperatureInFull()) << view->currentContentOpacity();
}

TEST_P(StepKeepsThePicture, TheRefreshComesThirtySecondsAfterAFailedAttemptAsTimePassed)
{
    setManualPlace(test::oslo);
    makeView();
    view->startAnimation();
    frameAt(0);
    ASSERT_EQ(requestCount(), 1u);
    failWeather();

    clock.stepWall(GetParam().seconds);
    runFramesUntil(29.9);
    EXPECT_EQ(requestCount(), 1u);
    runFramesUntil(30.1);
    EXPECT_EQ(requestCount(), 2u);
}

TEST_P(StepKeepsThePicture, TheClockWithoutWeatherComesTenSecondsAfterTheFadeBegan)
{
    setManualPlace(test::oslo);
    makeView();
    view->startAnimation();
    frameAt(0);
    failWeather();
    runFramesUntil(2);

    clock.stepWall(GetParam().seconds);
    runFramesUntil(10);
    EXPECT_EQ(view->noWeatherHintLabel(), nullptr);
    EXPECT_TRUE(view->contentHost().isHidden());
    runFramesUntil(10 + 1.0 / 30);
    EXPECT_TRUE(view->isClockMode());
    EXPECT_NE(view->noWeatherHintLabel(), nullptr);
    EXPECT_EQ(view->currentContentOpacity(), 1);
}

TEST_P(StepKeepsThePicture, AlternatingHoldsTheTemperatureAMinuteAsTimePassed)
{
    ASSERT_TRUE(store().setString(key::displayMode, "alternating"));
    runWithCachedTemperature();
    ASSERT_TRUE(showsTheTemperatureInFull());

    clock.stepWall(GetParam().seconds);
    runFramesUntil(59);
    EXPECT_TRUE(showsTheTemperatureInFull());
    // The hold ends at 60 s, the fade out after 6 s more; the clock then fades in.
    runFramesUntil(66.5);
    EXPECT_TRUE(view->isClockMode());
    runFramesUntil(73);
    EXPECT_EQ(view->currentContentOpacity(), 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepKeepsThePicture, steps, stepName);

// Set back before the last request went out, its answer is of no known age; forward, it is old.
// (A step back within the answer's ten fresh minutes leaves it fresh for as long.)
class StepKeepsTheRefresh : public WallClockStepTest, public testing::WithParamInterface<StepCase> {};

TEST_P(StepKeepsTheRefresh, TheRefreshAsksTenMinutesAfterTheLastRequestAsTimePassed)
{
    runWithCachedTemperature();
    ASSERT_EQ(requestCount(), 1u);
    answerTemperature(21.6);

    clock.stepWall(GetParam().seconds);
    runFramesUntil(599.9);
    EXPECT_EQ(requestCount(), 1u);
    runFramesUntil(600.1);
    EXPECT_EQ(requestCount(), 2u) << "the last answer still counted as fresh";
}

INSTANTIATE_TEST_SUITE_P(Steps, StepKeepsTheRefresh,
    testing::Values(StepCase {"anHourBack", -3600}, StepCase {"aDayBack", -86400}, StepCase {"anHourForward", 3600},
        StepCase {"aDayForward", 86400}),
    stepName);

struct ClockStepCase {
    const char* name;
    double seconds;
    const char* shown;  // within 2 s of the step, at 5 s past 22:13:40 UTC
};

class StepMovesTheClock : public WallClockStepTest, public testing::WithParamInterface<ClockStepCase> {};

TEST_P(StepMovesTheClock, TheClockReadsTheNewTimeWithinTwoSeconds)
{
    runClock();
    clock.stepWall(GetParam().seconds);
    runFramesUntil(7);
    EXPECT_EQ(shownCharacters(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepMovesTheClock,
    testing::Values(ClockStepCase {"anHourBack", -3600, "21:13"}, ClockStepCase {"anHourForward", 3600, "23:13"},
        ClockStepCase {"aDayAndAnHourBack", -90000, "21:13"}, ClockStepCase {"aMinuteBack", -60, "22:12"}),
    stepName);

TEST_F(WallClockStepTest, TheClockReadsANewTimeZoneOnTheNextFrame)
{
    runClock();
    test::ScopedEnvironment centralEurope {"TZ", "CET-1"};
    tzset();
    runFramesUntil(5 + 1.0 / 30);
    EXPECT_EQ(shownCharacters(), "23:13");
}

}  // namespace
}  // namespace vesk
