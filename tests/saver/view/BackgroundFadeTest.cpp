#include "EveryTickOracle.h"

#include "FramesLater.h"
#include "saver/view/BackgroundFade.h"

#include <gtest/gtest.h>

#include <tuple>

namespace vesk {
namespace {

// Wall and monotonic times far apart, so that a duration taken from the wrong clock shows.
constexpr FrameTime start {1'700'000'000, 1'000'000};
const Color configured = *Color::fromHex("#FF204080");

struct TimingCase {
    const char* name;
    bool isPreview;
    bool started;
    double secondsAfterStart;
    bool changing;  // redraws, and asks for the next frame
};

class BackgroundFadeTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(BackgroundFadeTiming, RedrawsAndAsksForFramesOnlyWhileItCanChange)
{
    const auto& row = GetParam();
    BackgroundFade fade(row.isPreview);
    if (row.started)
        fade.start(start);
    const FrameTime now = start + row.secondsAfterStart;

    EXPECT_EQ(fade.advance(now), row.changing);
    EXPECT_EQ(fade.nextChange(now), row.changing ? now.monotonic : never);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundFadeTiming,
    testing::Values(
        // Any frame may be the first at the final size.
        TimingCase {"beforeTheStart", false, false, 30, true}, TimingCase {"atTheStart", false, true, 0, true},
        TimingCase {"justBeforeTheRedrawWindowCloses", false, true, 0.89, true}, TimingCase {"settled", false, true, 0.9, false},
        TimingCase {"previewAlways", true, false, 30, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ColorCase {
    const char* name;
    bool isPreview;
    bool started;
    double secondsAfterStart;
    double fraction;  // of the way from black to the configured colour
};

class BackgroundFadeColor : public testing::TestWithParam<ColorCase> {};

TEST_P(BackgroundFadeColor, BlendsFromBlackWithSmoothstepOverEightTenthsOfASecond)
{
    const auto& row = GetParam();
    BackgroundFade fade(row.isPreview);
    if (row.started)
        fade.start(start);
    const Color expected = Color::black().blended(row.fraction, configured);
    const Color shown = fade.color(start + row.secondsAfterStart, configured);
    EXPECT_NEAR(shown.red, expected.red, 1e-5);
    EXPECT_NEAR(shown.green, expected.green, 1e-5);
    EXPECT_NEAR(shown.blue, expected.blue, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundFadeColor,
    testing::Values(ColorCase {"blackBeforeTheStart", false, false, 5, 0}, ColorCase {"blackAtTheStart", false, true, 0, 0},
        ColorCase {"halfWay", false, true, 0.4, 0.5}, ColorCase {"whole", false, true, 0.8, 1},
        ColorCase {"previewWholeAtOnce", true, false, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackgroundFade, KeepsItsFirstStart)
{
    BackgroundFade fade(false);
    fade.start(start);
    fade.start(start + 5);
    EXPECT_EQ(fade.startTime(), start.monotonic);
    EXPECT_EQ(fade.nextChange(start + 5), never);
}

// The host's screen: the fade starts on the first frame, and the colour changes only when drawn.
class BackgroundScreen {
public:
    explicit BackgroundScreen(bool isPreview)
        : m_fade(isPreview)
    {}

    void frame(FrameTime now)
    {
        m_fade.start(now);
        if (m_fade.advance(now))
            m_drawn = m_fade.color(now, configured);
    }

    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const { return m_fade.nextChange(now); }
    [[nodiscard]] std::tuple<double, double, double> shown() const { return {m_drawn.red, m_drawn.green, m_drawn.blue}; }

private:
    BackgroundFade m_fade;
    Color m_drawn = Color::black();
};

TEST(BackgroundFade, SkippedFramesChangeNoColourAndTheSettledBackgroundSleeps)
{
    // 28 frames of the redraw window, then one a second.
    EXPECT_LE(test::framesRunAgainstEveryTick<BackgroundScreen>(start, 10, false), 28 + 10);
    EXPECT_EQ(test::framesRunAgainstEveryTick<BackgroundScreen>(start, 2, true), 61);
}

}  // namespace
}  // namespace vesk
