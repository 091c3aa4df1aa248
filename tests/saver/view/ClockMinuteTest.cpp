#include "EveryTickOracle.h"

#include "saver/view/ClockMinute.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <ctime>

namespace vesk {
namespace {

// 14 November 2023, 22:13:40 UTC, its monotonic time far from it.
constexpr FrameTime moment {1'700'000'020, 1000};
constexpr FrameTime nextMinute {1'700'000'040, 1020};

struct ZoneCase {
    const char* name;
    const char* zone;
};

// The clock in a time zone of the table.
class ClockMinuteTest : public testing::TestWithParam<ZoneCase> {
protected:
    ClockMinuteTest() { tzset(); }
    ~ClockMinuteTest() override { tzset(); }

    test::ScopedEnvironment zone {"TZ", GetParam().zone};
    bool laidOut = true;
    ClockMinute minute {laidOut};
};

TEST_P(ClockMinuteTest, RedrawsOnlyWhenTheLocalMinuteChanges)
{
    EXPECT_TRUE(minute.advance(moment)) << "nothing was drawn yet";
    EXPECT_FALSE(minute.advance(moment + 19.9));
    EXPECT_TRUE(minute.advance(nextMinute));
    EXPECT_FALSE(minute.advance(nextMinute + 59));
}

TEST_P(ClockMinuteTest, AsksForTheStartOfTheNextMinuteWhileTheClockIsLaidOut)
{
    EXPECT_EQ(minute.nextChange(moment), nextMinute.monotonic);
    EXPECT_EQ(minute.nextChange(nextMinute), nextMinute.monotonic + 60);
    laidOut = false;
    EXPECT_EQ(minute.nextChange(moment), never);
}

TEST_P(ClockMinuteTest, ANotedDrawingCountsAndAForgottenOneRedraws)
{
    minute.noteDrawn(moment);
    EXPECT_FALSE(minute.advance(moment + 1));
    minute.forget();
    EXPECT_TRUE(minute.advance(moment + 2));
}

TEST_P(ClockMinuteTest, AWallClockSetToAnotherHourOrDayRedrawsAtOnce)
{
    for (const double step : {-3600.0, 3600.0, -86400.0}) {
        minute.noteDrawn(moment);
        EXPECT_TRUE(minute.advance(wallSetBy(moment, step))) << step << " s";
    }
}

TEST_P(ClockMinuteTest, TheNextMinuteIsTheWallClocksAsAMonotonicTime)
{
    // Set back 30 s to 22:13:10, the next minute is 50 s of monotonic time away.
    EXPECT_EQ(minute.nextChange(wallSetBy(moment, -30)), moment.monotonic + 50);
}

TEST_P(ClockMinuteTest, AnotherTimeZoneRedrawsAtOnce)
{
    minute.noteDrawn(moment);
    test::ScopedEnvironment otherZone {"TZ", "EST5"};
    tzset();
    EXPECT_TRUE(minute.advance(moment + 1));
    EXPECT_FALSE(minute.advance(moment + 2));
}

// The host's screen: the minute the clock shows, on frames that start off the whole seconds of
// the host's longest sleep.
class MinuteScreen {
public:
    void frame(FrameTime now)
    {
        if (m_minute.advance(now))
            m_drawnAt = now.monotonic;
    }

    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const { return m_minute.nextChange(now); }
    [[nodiscard]] MonotonicTime shown() const { return m_drawnAt; }

private:
    bool m_laidOut = true;
    ClockMinute m_minute {m_laidOut};
    MonotonicTime m_drawnAt = 0;
};

TEST_P(ClockMinuteTest, SkippedFramesRedrawAtTheSameMoments)
{
    EXPECT_LE(test::framesRunAgainstEveryTick<MinuteScreen>(moment + 0.25, 130), 131);
}

INSTANTIATE_TEST_SUITE_P(Zones, ClockMinuteTest,
    testing::Values(ZoneCase {"utc", "UTC"},
        // Its minutes change with the UTC ones.
        ZoneCase {"halfHourAhead", "IST-5:30"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
