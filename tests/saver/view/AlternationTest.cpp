/*
 * Feeds an Alternation frames at chosen times and checks the side, the opacity its steps return
 * and the time nextChange asks for. Away from the ambient mode a side holds for 60 s, fades out
 * for 6 s, is swapped in the dark and fades in for 6 s; the next hold starts after that. In the
 * ambient mode the opacity follows a 12 s breath, and the side is swapped at its dark point. The
 * last test runs a small screen that may skip frames and bounds how many it needs.
 */
#include "EveryTickOracle.h"

#include "saver/look/Smoothstep.h"
#include "FramesLater.h"
#include "saver/view/Alternation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace vesk {
namespace {

// Wall and monotonic times far apart, so that a duration taken from the wrong clock shows.
constexpr FrameTime start {1'700'000'000, 1'000'000};
using Side = Alternation::Side;

// "Alternating" with a temperature known, away from the ambient mode unless asked.
class AlternationTest : public testing::Test {
protected:
    // The mode is set before any frame, so the first advance of a test already starts a hold.
    AlternationTest() { alternation.setMode(true, false); }

    // Frames on every tick from `from` up to and including `until` seconds after the start;
    // the steps in which the side changed, by their time after the start.
    std::vector<double> runUntil(double from, double until)
    {
        std::vector<double> switches;
        // Ticks are counted as integers and each time is computed afresh, so rounding errors do
        // not add up and a switch at tick 1980 is reported as exactly 66. Both ends are included,
        // which is why a run that continues another starts 1/30 s later.
        for (long tick = std::lround(from / test::frameTick); tick <= std::lround(until / test::frameTick); ++tick) {
            last = alternation.advance(start + double(tick) * test::frameTick);
            if (last.sideChanged)
                switches.push_back(double(tick) / 30);
        }
        return switches;
    }

    // Must stay declared before the alternation, which is constructed with it. Tests change it
    // afterwards and expect the alternation to see the change.
    WeatherState weather {
        .currentTemperature = 22, .currentTemperatureRaw = 21.6, .weatherReceivedTime = std::nullopt, .basis = std::nullopt};
    Alternation alternation {weather};
    Alternation::Step last;
};

TEST_F(AlternationTest, StartsOnTheTemperatureSideAndItsFirstFrameStartsTheHold)
{
    EXPECT_EQ(alternation.side(), Side::Temperature);
    EXPECT_FALSE(alternation.isCrossFading());
    EXPECT_FALSE(alternation.setsOpacity());
    // With no hold running yet, the answer is the time asked about: a frame is wanted at once.
    EXPECT_EQ(alternation.nextChange(start), start.monotonic);

    const Alternation::Step step = alternation.advance(start);
    EXPECT_FALSE(step.sideChanged || step.crossFadeEnded || step.opacity);
    EXPECT_EQ(alternation.nextChange(start + 1), start.monotonic + 60);
}

TEST_F(AlternationTest, SwitchingGoesToTheOtherSideAndBack)
{
    alternation.switchSide();
    EXPECT_EQ(alternation.side(), Side::Clock);
    alternation.switchSide();
    EXPECT_EQ(alternation.side(), Side::Temperature);
}

TEST_F(AlternationTest, HoldsAMinuteThenSwitchesOnceInTheDarkAndHoldsTheOtherSideFromTheFadeInsEnd)
{
    EXPECT_TRUE(runUntil(0, 60).empty());
    EXPECT_TRUE(alternation.isCrossFading());
    EXPECT_TRUE(alternation.setsOpacity());
    EXPECT_FALSE(last.opacity) << "the frame that starts the cross-fade leaves the opacity alone";
    // During a cross-fade the next change is now, which asks for every frame.
    EXPECT_EQ(alternation.nextChange(start + 60), start.monotonic + 60);

    runUntil(60 + 1.0 / 30, 63);
    // 63 is 3 s into the 6 s fade-out, and smoothstep is 0.5 at its middle.
    EXPECT_NEAR(last.opacity.value(), 0.5, 1e-9);
    EXPECT_EQ(runUntil(63 + 1.0 / 30, 72), std::vector<double> {66});
    EXPECT_TRUE(last.crossFadeEnded);
    EXPECT_EQ(last.opacity, 1);
    EXPECT_FALSE(alternation.isCrossFading());
    EXPECT_EQ(alternation.side(), Side::Clock);
    EXPECT_EQ(alternation.nextChange(start + 72), start.monotonic + 72 + 60);
}

TEST_F(AlternationTest, ALateFrameSwitchesAndStartsTheFadeInFromThatMoment)
{
    runUntil(0, 60);
    // No frame came at 66, when the side was due to change. The late frame makes the change, and
    // the fade-in takes its full 6 s from there: half at 72, done at 75 instead of 72.
    last = alternation.advance(start + 69);
    EXPECT_TRUE(last.sideChanged);
    EXPECT_EQ(last.opacity, 0);
    // One tick is 1/30 s of a 6 s fade, a fraction of 1/180.
    EXPECT_NEAR(alternation.advance(start + 69 + 1.0 / 30).opacity.value(), smoothstep(1.0 / 180), 1e-6);
    EXPECT_NEAR(alternation.advance(start + 72).opacity.value(), 0.5, 1e-6);
    EXPECT_FALSE(alternation.advance(start + 74.9).crossFadeEnded);
    EXPECT_TRUE(alternation.advance(start + 75).crossFadeEnded);
}

TEST_F(AlternationTest, TheTemperatureSideWaitsDarkForTheFirstValueWhichStartsItsHold)
{
    // Takes the temperature away behind the alternation's back. Without a value no hold starts and
    // no frame is asked for, so the arrival of a value has to be reported through
    // holdFromFirstValue.
    weather = {};
    EXPECT_EQ(alternation.advance(start).opacity, 0);
    EXPECT_EQ(alternation.nextChange(start), never);

    weather.currentTemperature = 4;
    alternation.holdFromFirstValue(start + 5);
    EXPECT_EQ(alternation.nextChange(start + 5), start.monotonic + 65);
    // A hold that runs is not restarted by a later value.
    alternation.holdFromFirstValue(start + 9);
    EXPECT_EQ(alternation.nextChange(start + 9), start.monotonic + 65);
}

TEST_F(AlternationTest, ARestartHoldsTheTemperatureFromNowOrWaitsForAValue)
{
    // Starts from the clock side, so that the return to the temperature is the restart's doing.
    alternation.switchSide();
    alternation.restart(start + 3);
    EXPECT_EQ(alternation.side(), Side::Temperature);
    EXPECT_EQ(alternation.nextChange(start + 3), start.monotonic + 63);

    weather = {};
    alternation.restart(start + 4);
    EXPECT_EQ(alternation.nextChange(start + 4), never);
}

TEST_F(AlternationTest, WithoutAHoldTheNextFrameStartsOneOnTheTemperatureSide)
{
    // Runs the single frame at 0, which starts a hold; stopHolding then drops it, so the frame at
    // 30 starts another that lasts until 90.
    runUntil(0, 0);
    alternation.switchSide();
    alternation.stopHolding();
    EXPECT_EQ(alternation.nextChange(start + 30), start.monotonic + 30);
    runUntil(30, 30);
    EXPECT_EQ(alternation.side(), Side::Temperature);
    EXPECT_EQ(alternation.nextChange(start + 31), start.monotonic + 90);
}

TEST_F(AlternationTest, AnEndedCrossFadeLeavesTheHoldToTheCaller)
{
    // Stops 3 s into the fade-out, before the side changes at 66.
    runUntil(0, 63);
    alternation.endCrossFade();
    EXPECT_FALSE(alternation.isCrossFading());
    EXPECT_EQ(alternation.side(), Side::Temperature);
    // The hold of the side on screen is over: the next frame cross-fades again, unswitched.
    runUntil(63 + 1.0 / 30, 66);
    EXPECT_TRUE(alternation.isCrossFading());
    EXPECT_EQ(alternation.side(), Side::Temperature);
}

struct ModeCase {
    const char* name;
    bool alternating;
    bool ambient;
    bool setsOpacity;
    bool everyFrame;  // else its next change is never
};

class AlternationModes : public AlternationTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(AlternationModes, AnswerForTheModeOfTheLastFrame)
{
    const auto& row = GetParam();
    // There is no temperature in any row, yet the ambient breath still asks for every frame.
    weather = {};
    alternation.setMode(row.alternating, row.ambient);
    EXPECT_EQ(alternation.setsOpacity(), row.setsOpacity);
    EXPECT_EQ(alternation.nextChange(start), row.everyFrame ? start.monotonic : never);
}

INSTANTIATE_TEST_SUITE_P(Modes, AlternationModes,
    testing::Values(ModeCase {"anotherMode", false, false, false, false},
        ModeCase {"anotherModeInAmbient", false, true, false, false}, ModeCase {"waitingForAValue", true, false, false, false},
        ModeCase {"ambientBreathesOnEveryFrame", true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlternationTest, TheAmbientAlternationSwitchesOncePerBreathAtItsDarkPoint)
{
    alternation.setMode(true, true);
    // The breath is full at 0, 12 and 24 and dark at 6, 18 and 30. Three switches from the
    // temperature side end on the clock.
    EXPECT_EQ(runUntil(0, 30), (std::vector<double> {6, 18, 30}));
    EXPECT_EQ(alternation.side(), Side::Clock);
}

TEST_F(AlternationTest, AnAmbientSwitchIsFollowedByAPauseOfBlackHoweverLateItCame)
{
    alternation.setMode(true, true);
    runUntil(0, 0);
    // The dark point was at 6, so this switch is 1 s late. The black pause counts from the switch
    // and ends between 0.44 s and 0.46 s after it. The breath itself has not waited: at 7.46 it is
    // 1.46 s into its 6 s rise, at about 0.15.
    ASSERT_TRUE(alternation.advance(start + 7).sideChanged);
    EXPECT_EQ(alternation.advance(start + 7.44).opacity, 0);
    EXPECT_GT(alternation.advance(start + 7.46).opacity.value(), 0.1);
}

TEST_F(AlternationTest, ForgettingTheAmbientSwitchesKeepsTheSideAndTheBreathsReference)
{
    alternation.setMode(true, true);
    runUntil(0, 6.2);
    ASSERT_EQ(alternation.side(), Side::Clock);
    alternation.forgetAmbientSwitches();
    EXPECT_EQ(alternation.side(), Side::Clock);

    // The breath may switch again at once; forgotten again, the breaths go on from the same
    // reference point, with no black pause.
    EXPECT_TRUE(alternation.advance(start + 6.3).sideChanged);
    alternation.forgetAmbientSwitches();
    // Counted from 0, the breath is full again at 12 and half way down at 15. A reference moved to
    // either switch would give other values.
    EXPECT_EQ(alternation.advance(start + 12).opacity, 1);
    EXPECT_NEAR(alternation.advance(start + 15).opacity.value(), 0.5, 1e-9);
}

// The host's screen: the side on screen and the opacity the alternation last gave it; its
// hold began off the whole seconds of the host's longest sleep.
class AlternationScreen {
public:
    explicit AlternationScreen(bool ambient)
    {
        m_alternation.setMode(true, ambient);
        // The first hold therefore ends at 59.75 s, between two whole seconds. The members are
        // initialised before this body runs, so the frame can already set m_opacity.
        frame(start - 0.25);
    }

    void frame(FrameTime now)
    {
        const Alternation::Step step = m_alternation.advance(now);
        // A step without an opacity leaves the last one on screen, as during a hold.
        if (step.opacity)
            m_opacity = *step.opacity;
    }

    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const { return m_alternation.nextChange(now); }
    [[nodiscard]] std::tuple<bool, double> shown() const { return {m_alternation.side() == Side::Clock, m_opacity}; }

private:
    WeatherState m_weather {
        .currentTemperature = 22, .currentTemperatureRaw = 21.6, .weatherReceivedTime = std::nullopt, .basis = std::nullopt};
    Alternation m_alternation {m_weather};
    double m_opacity = 1;
};

// The bound for the first run is 2 × 12 × 30 + 150 = 870 frames, where 150 s of ticks would take
// 4501.
TEST(Alternation, SkippedFramesChangeNothingShown)
{
    // Two holds with a second's frames each, and the two cross-fades on every frame.
    EXPECT_LE(test::framesRunAgainstEveryTick<AlternationScreen>(start, 150, false), 2 * 12 * 30 + 150);
    // Breathing allows no skipping: 30 frames a second for 30 s, and the one at the start.
    EXPECT_EQ(test::framesRunAgainstEveryTick<AlternationScreen>(start, 30, true), 30 * 30 + 1);
}

}  // namespace
}  // namespace vesk
