#include "EveryTickOracle.h"

#include "FramesLater.h"
#include "saver/view/ContentFade.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesk {
namespace {

// Wall and monotonic times far apart, so that a duration taken from the wrong clock shows.
constexpr FrameTime start {1'700'000'000, 1'000'000};

struct FadeCase {
    const char* name;
    double secondsAfterStart;
    double opacity;
    double next;  // after `start`; `never` as it is
};

class ContentFadeIn : public testing::TestWithParam<FadeCase> {};

TEST_P(ContentFadeIn, WaitsHalfASecondThenFadesInWithSmoothstepOverOneAndAHalf)
{
    const auto& row = GetParam();
    ContentFade fade;
    fade.start(start);
    const FrameTime now = start + row.secondsAfterStart;

    EXPECT_NEAR(fade.advance(now).value(), row.opacity, 1e-9);
    EXPECT_EQ(fade.nextChange(now), row.next == never ? never : start.monotonic + row.next);
}

INSTANTIATE_TEST_SUITE_P(Times, ContentFadeIn,
    testing::Values(FadeCase {"beforeTheDelay", 0.4, 0, 0.5}, FadeCase {"atTheDelay", 0.5, 0, 0.5},
        FadeCase {"halfWay", 1.25, 0.5, 1.25}, FadeCase {"done", 2, 1, never}, FadeCase {"steady", 30, 1, never}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentFade, WithoutAStartItWaitsAndNeedsNoFrame)
{
    ContentFade fade;
    EXPECT_FALSE(fade.advance(start));
    EXPECT_EQ(fade.nextChange(start), never);

    fade.start(start);
    fade.reset();
    EXPECT_FALSE(fade.advance(start + 1));
}

TEST(ContentFade, ShownInFullItIsWholeAtOnce)
{
    ContentFade fade;
    fade.showInFull(start);
    EXPECT_EQ(fade.advance(start), 1);
    EXPECT_EQ(fade.nextChange(start), never);
}

TEST(ContentFade, BreathingStartsFullOnTheFirstFrameAfterTheFadeInAndEveryFrameCounts)
{
    ContentFade fade;
    fade.setBreathing(true);
    EXPECT_EQ(fade.nextChange(start), start.monotonic) << "the breathing is drawn on every frame, even before a start";
    fade.showInFull(start);
    EXPECT_EQ(fade.advance(start + 7), 1);
    EXPECT_NEAR(fade.advance(start + 10).value(), 0.5, 1e-9);
    EXPECT_EQ(fade.advance(start + 13), 0);

    // A restart breathes from full again; switched off, the content shows whole and the next
    // breath starts afresh.
    fade.restartBreathing();
    EXPECT_EQ(fade.advance(start + 14), 1);
    fade.setBreathing(false);
    EXPECT_EQ(fade.advance(start + 17), 1);
    EXPECT_EQ(fade.nextChange(start + 17), never);
    fade.setBreathing(true);
    EXPECT_EQ(fade.advance(start + 20), 1);
}

// The host's screen: the opacity the content has after the last frame; the fade started off
// the ticks.
class ContentScreen {
public:
    explicit ContentScreen(bool breathing)
    {
        m_fade.setBreathing(breathing);
        m_fade.start(start - 0.01);
    }

    void frame(FrameTime now) { m_opacity = m_fade.advance(now).value(); }
    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const { return m_fade.nextChange(now); }
    [[nodiscard]] double shown() const { return m_opacity; }

private:
    ContentFade m_fade;
    double m_opacity = 0;
};

TEST(ContentFade, SkippedFramesChangeNoOpacity)
{
    // The first frame, the one at the delay, the 45 of the fade, then one a second.
    EXPECT_LE(test::framesRunAgainstEveryTick<ContentScreen>(start, 10, false), 2 + 46 + 8);
    EXPECT_EQ(test::framesRunAgainstEveryTick<ContentScreen>(start, 15, true), 15 * 30 + 1);
}

}  // namespace
}  // namespace vesk
