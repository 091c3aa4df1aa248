#include "EveryTickOracle.h"

#include "FramesLater.h"
#include "saver/view/NoWeatherFallback.h"

#include <gtest/gtest.h>

#include <tuple>

namespace vesk {
namespace {

// Wall and monotonic times far apart, so that a duration taken from the wrong clock shows.
constexpr FrameTime start {1'700'000'000, 1'000'000};

// The fallback of a full-screen view whose background started fading at `start`.
class NoWeatherFallbackTest : public testing::Test {
protected:
    NoWeatherFallbackTest() { background.start(start); }

    BackgroundFade background {false};
    WeatherState weather;
    NoWeatherFallback fallback {background, weather};
};

struct WaitCase {
    const char* name;
    bool backgroundStarted;
    double secondsAfterStart;
    bool valueKnown;
    NoWeatherFallback::Step step;
    bool waitIsOver;
    double next;  // after `start`; `never` as it is
};

class NoWeatherWait : public testing::TestWithParam<WaitCase> {};

TEST_P(NoWeatherWait, IsDueOnceTenSecondsOfTheBackgroundFadePassedWithoutAValue)
{
    const auto& row = GetParam();
    BackgroundFade background(false);
    if (row.backgroundStarted)
        background.start(start);
    WeatherState weather;
    if (row.valueKnown)
        weather.currentTemperature = 3;
    NoWeatherFallback fallback(background, weather);
    const FrameTime now = start + row.secondsAfterStart;

    EXPECT_EQ(fallback.advance(now), row.step);
    EXPECT_EQ(fallback.waitIsOver(now), row.waitIsOver);
    EXPECT_EQ(fallback.nextChange(now), row.next == never ? never : start.monotonic + row.next);
    EXPECT_FALSE(fallback.isShown());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoWeatherWait,
    testing::Values(
        // The background's own frames wait for its start.
        WaitCase {"beforeTheBackground", false, 60, false, NoWeatherFallback::Step::Off, false, never},
        WaitCase {"waiting", true, 3, false, NoWeatherFallback::Step::Off, false, 10},
        WaitCase {"atTenSeconds", true, 10, false, NoWeatherFallback::Step::Off, false, 10},
        WaitCase {"afterTenSeconds", true, 10.01, false, NoWeatherFallback::Step::Due, true, never},
        WaitCase {"aValueCameInTime", true, 30, true, NoWeatherFallback::Step::Off, true, never}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoWeatherFallbackTest, OnceBegunItIsShownUntilTheFirstValueEndsIt)
{
    ASSERT_EQ(fallback.advance(start + 11), NoWeatherFallback::Step::Due);
    fallback.begin();
    EXPECT_TRUE(fallback.isShown());
    EXPECT_EQ(fallback.advance(start + 12), NoWeatherFallback::Step::Shown);
    EXPECT_EQ(fallback.nextChange(start + 12), never) << "only the value's arrival ends it";

    weather.currentTemperature = -4;
    EXPECT_EQ(fallback.advance(start + 30), NoWeatherFallback::Step::Ended);
    EXPECT_FALSE(fallback.isShown());
    EXPECT_EQ(fallback.advance(start + 31), NoWeatherFallback::Step::Off);
}

TEST_F(NoWeatherFallbackTest, ACancelledFallbackIsDueAgainOnTheNextFrameWithoutAValue)
{
    fallback.begin();
    fallback.cancel();
    EXPECT_FALSE(fallback.isShown());
    EXPECT_EQ(fallback.advance(start + 20), NoWeatherFallback::Step::Due);
}

// The host's screen: the view begins the fallback as soon as it is due; the wait ends off the
// whole seconds of the host's longest sleep.
class FallbackScreen {
public:
    FallbackScreen() { m_background.start(start - 0.25); }

    void frame(FrameTime now)
    {
        if (m_fallback.advance(now) == NoWeatherFallback::Step::Due)
            m_fallback.begin();
        m_inFull = m_fallback.waitIsOver(now);
    }

    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const { return m_fallback.nextChange(now); }
    [[nodiscard]] std::tuple<bool, bool> shown() const { return {m_fallback.isShown(), m_inFull}; }

private:
    BackgroundFade m_background {false};
    WeatherState m_weather;
    NoWeatherFallback m_fallback {m_background, m_weather};
    bool m_inFull = false;
};

TEST(NoWeatherFallback, SkippedFramesChangeNothingShown)
{
    // One a second, and the one at the end of the wait.
    EXPECT_LE(test::framesRunAgainstEveryTick<FallbackScreen>(start, 30), 30 + 2);
}

}  // namespace
}  // namespace vesk
