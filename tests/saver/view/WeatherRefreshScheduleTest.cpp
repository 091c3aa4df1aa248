#include "EveryTickOracle.h"

#include "FramesLater.h"
#include "saver/view/WeatherRefreshSchedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

// Wall and monotonic times far apart, so that a duration taken from the wrong clock shows.
constexpr FrameTime start {1'700'000'000, 1'000'000};

struct DueCase {
    const char* name;
    bool attempted;  // at `start`
    bool liveValue;
    double secondsAfterStart;
    bool due;
    double next;  // after `start`; `never` as it is
};

class RefreshDue : public testing::TestWithParam<DueCase> {};

TEST_P(RefreshDue, ThirtySecondsAfterTheLastAttemptUntilALiveValueCameThenTenMinutes)
{
    const auto& row = GetParam();
    WeatherState weather;
    if (row.liveValue)
        weather.weatherReceivedTime = start.wall;
    WeatherRefreshSchedule schedule(weather);
    if (row.attempted)
        schedule.noteAttempt(start);
    const FrameTime now = start + row.secondsAfterStart;

    EXPECT_EQ(schedule.advance(now), row.due);
    EXPECT_EQ(schedule.nextChange(now), row.next == never ? never : start.monotonic + row.next);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefreshDue,
    testing::Values(DueCase {"nothingAttempted", false, false, 3600, false, never},
        DueCase {"beforeThirtySeconds", true, false, 29.9, false, 30}, DueCase {"atThirtySeconds", true, false, 30, true, 30},
        DueCase {"liveBeforeTenMinutes", true, true, 599.9, false, 600},
        DueCase {"liveAtTenMinutes", true, true, 600, true, 600}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeatherRefreshSchedule, ARetryCountsAsAnAttemptOnlyOnceOneWasMade)
{
    WeatherState weather;
    WeatherRefreshSchedule schedule(weather);
    schedule.noteRetry(start);
    EXPECT_EQ(schedule.nextChange(start), never);

    schedule.noteAttempt(start);
    schedule.noteRetry(start + 30);
    EXPECT_FALSE(schedule.advance(start + 59.9));
    EXPECT_EQ(schedule.nextChange(start + 59.9), start.monotonic + 60);
}

TEST(WeatherRefreshSchedule, ALiveValueLengthensTheIntervalFromTheSameAttempt)
{
    WeatherState weather;
    WeatherRefreshSchedule schedule(weather);
    schedule.noteAttempt(start);
    weather.weatherReceivedTime = start.wall + 12;
    EXPECT_FALSE(schedule.advance(start + 30));
    EXPECT_EQ(schedule.nextChange(start + 30), start.monotonic + 600);
}

// The host's screen: every due refresh fetches at once, and the fetch notes its attempt; the
// first attempt was off the whole seconds of the host's longest sleep.
class RefreshScreen {
public:
    explicit RefreshScreen(bool liveValue)
    {
        if (liveValue)
            m_weather.weatherReceivedTime = start.wall;
        m_schedule.noteAttempt(start - 0.25);
    }

    void frame(FrameTime now)
    {
        if (!m_schedule.advance(now))
            return;
        m_fetches.push_back(now.monotonic);
        m_schedule.noteAttempt(now);
    }

    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const { return m_schedule.nextChange(now); }
    [[nodiscard]] const std::vector<MonotonicTime>& shown() const { return m_fetches; }

private:
    WeatherState m_weather;
    WeatherRefreshSchedule m_schedule {m_weather};
    std::vector<MonotonicTime> m_fetches;
};

TEST(WeatherRefreshSchedule, SkippedFramesSendNoFetchAtAnotherMoment)
{
    // The host's frame a second, and one for each fetch.
    EXPECT_LE(test::framesRunAgainstEveryTick<RefreshScreen>(start, 100, false), 101 + 3);
    EXPECT_LE(test::framesRunAgainstEveryTick<RefreshScreen>(start, 1300, true), 1301 + 2);
}

}  // namespace
}  // namespace vesk
