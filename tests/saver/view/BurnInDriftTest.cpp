/*
 * Checks where the drift puts the content and when it moves it. The offset is a pure function of
 * wall time and screen size, a sine in whole points, so the tests can ask for it without a
 * BurnInDrift object. The object decides the moments of the steps by monotonic time, at least 5 s
 * apart, and the last test combines the two as a screen would.
 */
#include "EveryTickOracle.h"

#include "saver/view/BurnInDrift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vesk {
namespace {

// A moment whose seconds since 1970 are a multiple of the 1200 s horizontal period.
constexpr double periodStart = 1'416'667.0 * 1200;
// A frame at that wall time, its monotonic time far from it.
constexpr FrameTime firstFrame {periodStart, 1000};
constexpr Size screen {2560, 1440};

TEST(BurnInDrift, StaysWithinOnePointFivePercentOfTheSizeInWholePointsAndReachesIt)
{
    double widest = 0;
    double highest = 0;
    // Samples at the drift's own 5 s pace for two vertical periods, long enough to meet the
    // extremes on both axes.
    for (double t = periodStart; t < periodStart + 2 * BurnInDrift::verticalPeriod; t += 5) {
        const Point offset = BurnInDrift::offset(t, screen);
        EXPECT_EQ(offset.x, std::round(offset.x));
        EXPECT_EQ(offset.y, std::round(offset.y));
        widest = std::max(widest, std::abs(offset.x));
        highest = std::max(highest, std::abs(offset.y));
    }
    // 0.015 × 2560 = 38.4 and 0.015 × 1440 = 21.6.
    EXPECT_EQ(widest, 38);
    // Rounding to the nearest point may exceed the exact 1.5 percent, here 22 for 21.6.
    EXPECT_EQ(highest, 22);
}

struct PathCase {
    const char* name;
    double secondsIntoPeriod;
    double x;
};

class HorizontalPath : public testing::TestWithParam<PathCase> {};

// A quarter of 1200 s is the sine's peak, 38.4 rounded to 38. 1500 s gives the same as 300 s, as
// the offset keeps no memory of earlier calls.
TEST_P(HorizontalPath, FollowsTheWallClockOnATwentyMinuteSine)
{
    EXPECT_EQ(BurnInDrift::offset(periodStart + GetParam().secondsIntoPeriod, screen).x, GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(Moments, HorizontalPath,
    testing::Values(PathCase {"start", 0, 0}, PathCase {"quarter", 300, 38}, PathCase {"half", 600, 0},
        PathCase {"threeQuarters", 900, -38}, PathCase {"nextPeriod", 1200 + 300, 38}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BurnInDrift, StepsOnTheFirstFrameThenAtMostOnceInFiveSeconds)
{
    BurnInDrift drift(false);
    EXPECT_EQ(drift.nextChange(firstFrame), firstFrame.monotonic);
    EXPECT_TRUE(drift.advance(firstFrame));
    EXPECT_EQ(drift.nextChange(firstFrame + 1), firstFrame.monotonic + 5);
    EXPECT_FALSE(drift.advance(firstFrame + 4.9));
    EXPECT_TRUE(drift.advance(firstFrame + 5));
    EXPECT_EQ(drift.nextChange(firstFrame + 5), firstFrame.monotonic + 10);
}

TEST(BurnInDrift, AForgottenStepIsTakenOnTheNextFrame)
{
    BurnInDrift drift(false);
    ASSERT_TRUE(drift.advance(firstFrame));
    // Without this the next step would have to wait until 5 s after the first.
    drift.forgetLastStep();
    EXPECT_EQ(drift.nextChange(firstFrame + 1), firstFrame.monotonic + 1);
    EXPECT_TRUE(drift.advance(firstFrame + 1));
}

TEST(BurnInDrift, ThePreviewNeverSteps)
{
    BurnInDrift drift(true);
    EXPECT_FALSE(drift.advance(firstFrame));
    EXPECT_EQ(drift.nextChange(firstFrame), never);
}

// The host's screen: content so wide that every step lands elsewhere, stepping off the whole
// seconds of the host's longest sleep.
class DriftScreen {
public:
    DriftScreen() { frame(firstFrame - 2.25); }

    void frame(FrameTime now)
    {
        // The peak is 0.015 × 256,000 = 3840 points; on a real width many steps would round to the
        // same offset and hide a missed one.
        if (m_drift.advance(now))
            m_origin = BurnInDrift::offset(now.wall, {256'000, 1440});
    }

    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const { return m_drift.nextChange(now); }
    [[nodiscard]] std::pair<double, double> shown() const { return {m_origin.x, m_origin.y}; }

private:
    BurnInDrift m_drift {false};
    Point m_origin;
};

TEST(BurnInDrift, SkippedFramesChangeNoOffset)
{
    // One frame a second and the first make 31, against 901 ticks in 30 s.
    EXPECT_LE(test::framesRunAgainstEveryTick<DriftScreen>(firstFrame, 30), 31);
}

}  // namespace
}  // namespace vesk
