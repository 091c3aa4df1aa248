// The view's next change is the earliest of its parts': two views on one clock, one driven on
// every tick and the other only on the ticks its nextChangeTime picks, show the same throughout.
#include "SaverViewHarness.h"

#include "platform/view/FrameSchedule.h"

#include <ostream>

namespace vesk {
namespace {

constexpr double tick = 1.0 / 30;
// The ticks fall a quarter second after the start, so that the parts' moments lie between them.
constexpr double firstTick = 0.25;

// What a view shows after a frame and the drawing of what it marked.
struct Shown {
    double alpha = 0;
    bool hidden = false;
    Point origin;
    bool clock = false;
    std::string characters;
    bool hint = false;
    std::optional<Color> background;

    friend bool operator==(const Shown&, const Shown&) = default;

    friend std::ostream& operator<<(std::ostream& out, const Shown& shown)
    {
        return out << "alpha " << shown.alpha << (shown.hidden ? " hidden" : "") << ", origin " << shown.origin.x << ","
                   << shown.origin.y << (shown.clock ? ", clock " : ", temperature ") << '"' << shown.characters << '"'
                   << (shown.hint ? " with the hint" : "") << ", background "
                   << (shown.background ? shown.background->toHex() : std::string("none"));
    }
};

class ShownView {
public:
    explicit ShownView(std::unique_ptr<VeskView> view)
        : m_view(std::move(view))
    {
        m_view->startAnimation();
    }

    void frame()
    {
        m_view->animateOneFrame();
        if (m_view->needsDisplay()) {
            test::RecordingPainter painter;
            m_view->draw(painter);
            m_view->didDraw();
            m_background = painter.fills.back().color;
        }
    }

    [[nodiscard]] VeskView& view() const { return *m_view; }

    [[nodiscard]] Shown shown() const
    {
        std::string characters;
        for (const DigitView* cell : m_view->digitViews())
            characters += cell->character();
        const View& content = m_view->contentHost();
        return {content.alpha(), content.isHidden(), content.frame().origin, m_view->isClockMode(), characters,
            m_view->noWeatherHintLabel() != nullptr, m_background};
    }

private:
    std::unique_ptr<VeskView> m_view;
    std::optional<Color> m_background;
};

struct ScheduleCase {
    const char* name;
    const char* displayMode;
    bool ambient;
    bool cachedTemperature;
    double seconds;
    double mostFramesShare;  // of the frames on every tick the schedule may run
};

class ViewSchedule : public test::SaverViewHarness, public testing::WithParamInterface<ScheduleCase> {};

TEST_P(ViewSchedule, SkippedFramesChangeNothingShown)
{
    const auto& row = GetParam();
    ASSERT_TRUE(store().setString(key::displayMode, row.displayMode));
    ASSERT_TRUE(store().setBool(key::ambientMode, row.ambient));
    if (row.cachedTemperature) {
        setManualPlace(test::oslo);
        cacheTemperature(-7.4, test::oslo);
    }
    ShownView everyTick(std::make_unique<VeskView>(test::screenFrame, false, services));
    ShownView scheduled(std::make_unique<VeskView>(test::screenFrame, false, services));

    // The host plans on the monotonic clock, as the view's next changes are.
    double planned = clock.monotonic() + firstTick;
    int scheduledFrames = 0;
    const auto ticks = std::lround(row.seconds / tick);
    for (long frame = 0; frame <= ticks; ++frame) {
        const double now = startTime + firstTick + double(frame) * tick;
        clock.set(now);
        ASSERT_EQ(mainQueue.runDue(), 0u) << "nothing answers here: every change is the frames'";
        everyTick.frame();
        if (clock.monotonic() >= planned - 1e-6) {
            scheduled.frame();
            ++scheduledFrames;
            planned = FrameSchedule::nextFrame(clock.monotonic(), tick, scheduled.view().nextChangeTime());
        }
        ASSERT_EQ(scheduled.shown(), everyTick.shown()) << "at " << now - startTime << " s";
    }
    EXPECT_LE(scheduledFrames, (ticks + 1) * row.mostFramesShare) << scheduledFrames << " of " << ticks + 1;
}

// The content fades in within 2 s, the no-weather clock comes 10 s after the first frame, the
// clock crosses minutes at 40 s and 100 s, "alternating" holds 60 s then cross-fades for 12 s,
// and the drift steps every 5 s throughout.
INSTANTIATE_TEST_SUITE_P(Modes, ViewSchedule,
    testing::Values(ScheduleCase {"temperature", "temperature", false, true, 40, 0.1},
        ScheduleCase {"clock", "clock", false, false, 130, 0.05},
        ScheduleCase {"alternating", "alternating", false, true, 150, 0.25},
        ScheduleCase {"withoutWeather", "temperature", false, false, 40, 0.1},
        ScheduleCase {"alternatingWithoutWeather", "alternating", false, false, 40, 0.1},
        ScheduleCase {"ambient", "temperature", true, true, 20, 1},
        ScheduleCase {"ambientAlternating", "alternating", true, true, 30, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
