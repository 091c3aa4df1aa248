/*
 * Checks the timing curves and the alpha animation that runs along them. The curve tests compare
 * progress at given times with known points, and the animation tests map clock times through a
 * curve to alpha values, including times at and after the end.
 */
#include "platform/view/AlphaAnimation.h"
#include "platform/view/TimingCurve.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

struct CurvePoint {
    const char* name;
    double time;
    double progress;
};

class EaseOutCurve : public testing::TestWithParam<CurvePoint> {};

TEST_P(EaseOutCurve, FollowsTheCubicBezierThroughZeroZeroAndPoint58One)
{
    // Time is the curve's x, not its parameter: x = 0.5 is reached near t = 0.626, where y = 3t² −
    // 2t³ is about 0.685. Times outside 0 to 1 are held at the ends.
    EXPECT_NEAR(TimingCurve::easeOut().progress(GetParam().time), GetParam().progress, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Points, EaseOutCurve,
    testing::Values(CurvePoint {"start", 0, 0}, CurvePoint {"tenth", 0.1, 0.1605722}, CurvePoint {"quarter", 0.25, 0.3781381},
        CurvePoint {"half", 0.5, 0.6846432}, CurvePoint {"threeQuarters", 0.75, 0.9065353}, CurvePoint {"end", 1, 1},
        CurvePoint {"beforeTheStart", -0.5, 0}, CurvePoint {"afterTheEnd", 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimingCurve, LinearProgressEqualsTime)
{
    EXPECT_NEAR(TimingCurve::linear().progress(0.3), 0.3, 1e-9);
}

TEST(AlphaAnimation, RunsFromItsStartToItsTargetAlongTheCurve)
{
    const AlphaAnimation fade {0, 1, 100, 1.35, TimingCurve::easeOut()};
    EXPECT_EQ(fade.alphaAt(100), 0);
    // 0.675 is half of the 1.35 duration, so the alpha equals the ease-out curve's value at 0.5.
    EXPECT_NEAR(fade.alphaAt(100 + 0.675), 0.6846432, 1e-6);
    EXPECT_FALSE(fade.isFinishedAt(101.349));
    EXPECT_TRUE(fade.isFinishedAt(101.35));
    EXPECT_EQ(fade.alphaAt(101.35), 1);
    EXPECT_EQ(fade.alphaAt(500), 1);
}

TEST(AlphaAnimation, FadesOutTowardsALowerTarget)
{
    const AlphaAnimation fade {0.8, 0.2, 0, 2, TimingCurve::linear()};
    EXPECT_NEAR(fade.alphaAt(1), 0.5, 1e-9);
}

}  // namespace
}  // namespace vesk
