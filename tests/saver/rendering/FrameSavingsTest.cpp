// The savings of the frame loop and the renderer change nothing that is shown: two principal
// views on one manual clock, one driven on every tick of 1/30 s and the other only on the ticks
// its schedule picks, each drawn by its own real renderer.
#include "saver/rendering/RenderingWorld.h"

#include "platform/qt/render/OffscreenImage.h"
#include "platform/qt/render/QtViewRenderer.h"
#include "platform/view/FrameSchedule.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/view/PremiumStartupView.h"
#include "saver/view/VeskView.h"
#include "support/FakeWindow.h"
#include "support/LookPictures.h"
#include "support/WithinOneLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace vesk {
namespace {

constexpr Coordinate oslo {59.91, 10.75};
constexpr double tick = PremiumStartupView::animationInterval;
constexpr Rect screenFrame {0, 0, 480, 270};

using test::withinOneLevel;

// One principal view in a window as big as its screen, with its renderer and picture.
struct ShownView {
    ShownView(SaverServices& services, const QtFontBackend& fonts)
        : view(std::make_unique<PremiumStartupView>(screenFrame, false, services))
        , window(screenFrame, std::vector<ScreenInfo> {{"screen", screenFrame}})
        , renderer(fonts)
    {
        window.show(*view);
    }

    // A frame at that time on the monotonic clock, on which the host plans.
    void runFrame(double now)
    {
        lastFrame = now;
        view->animateOneFrame();
        render();
        ++frames;
    }

    void render() { renderer.render(*view, picture); }

    std::unique_ptr<PremiumStartupView> view;
    test::FakeWindow window;
    QtViewRenderer renderer;
    QImage picture;
    double lastFrame = 0;
    int frames = 0;
};

class FrameSavings : public testing::Test, protected test::RenderingWorld {
protected:
    void SetUp() override
    {
        SettingsSuite& suite = domain.defaults();
        clock.set(1'800'000'000.0);
        ASSERT_TRUE(suite.setDouble(key::manualLatitude, oslo.latitude));
        ASSERT_TRUE(suite.setDouble(key::manualLongitude, oslo.longitude));
        ASSERT_TRUE(suite.setDouble(key::cachedTempRaw, -7.4));
        ASSERT_TRUE(suite.setBool(key::cachedTempIsFahrenheit, false));
        ASSERT_TRUE(suite.setBool(key::cachedTempIsFeelsLike, false));
        ASSERT_TRUE(suite.setDouble(key::cachedTempTime, clock.now() - 60));
        ASSERT_TRUE(suite.setDouble(key::cachedLatitude, oslo.latitude));
        ASSERT_TRUE(suite.setDouble(key::cachedLongitude, oslo.longitude));
    }

    void startBoth()
    {
        start = clock.now();
        everyTick = std::make_unique<ShownView>(services, fontBackend());
        scheduled = std::make_unique<ShownView>(services, fontBackend());
        for (ShownView* shown : {everyTick.get(), scheduled.get()}) {
            shown->view->startAnimation();
            shown->render();
            shown->lastFrame = clock.monotonic();
        }
        plannedFrame = plan();
    }

    // The host's rule: the first tick at which the view can change, or a change an event made.
    [[nodiscard]] double plan() const
    {
        PremiumStartupView& view = *scheduled->view;
        const double change = view.treeNeedsComposite() ? clock.monotonic() : view.nextChangeTime();
        return FrameSchedule::nextFrame(scheduled->lastFrame, tick, change);
    }

    // Runs the ticks up to `seconds` after the start and compares the pictures once a second.
    void runAndCompareUntil(double seconds)
    {
        const auto last = std::lround(seconds / tick);
        for (long frame = std::lround((clock.now() - start) / tick) + 1; frame <= last; ++frame) {
            const double now = start + double(frame) * tick;
            clock.set(now);
            if (mainQueue.runDue() > 0)
                plannedFrame = std::min(plannedFrame, plan());
            everyTick->runFrame(clock.monotonic());
            if (clock.monotonic() >= plannedFrame - 1e-6) {
                scheduled->runFrame(clock.monotonic());
                plannedFrame = plan();
            }
            if (frame % 30 == 0) {
                ASSERT_EQ(scheduled->picture, everyTick->picture) << "at " << double(frame) * tick << " s";
            }
        }
    }

    std::unique_ptr<ShownView> everyTick;
    std::unique_ptr<ShownView> scheduled;
    double start = 0;
    double plannedFrame = 0;
};

struct ModeCase {
    const char* name;
    const char* displayMode;
    bool ambient;
    double seconds;
    double mostFramesShare;  // of the frames on every tick the schedule may run
};

class FrameSavingsInMode : public FrameSavings, public testing::WithParamInterface<ModeCase> {};

TEST_P(FrameSavingsInMode, SkippedFramesChangeNoPicture)
{
    ASSERT_TRUE(domain.defaults().setString(key::displayMode, GetParam().displayMode));
    ASSERT_TRUE(domain.defaults().setBool(key::ambientMode, GetParam().ambient));
    startBoth();
    runAndCompareUntil(GetParam().seconds);
    EXPECT_LE(scheduled->frames, everyTick->frames * GetParam().mostFramesShare)
        << scheduled->frames << " of " << everyTick->frames << " frames";
    // What the changed pixels built up is the picture painted whole.
    QImage whole;
    ASSERT_TRUE(QtViewRenderer(fontBackend()).render(*everyTick->view, whole));
    EXPECT_TRUE(withinOneLevel(scheduled->picture, whole));
    EXPECT_EQ(writePng(scheduled->picture, test::lookPicturePath(std::string("savings-") + GetParam().name)), std::error_code());
}

// The clock and the alternation cross minutes; the alternation holds 60 s, then cross-fades
// for 12 s; the drift steps every 5 s throughout.
INSTANTIATE_TEST_SUITE_P(Modes, FrameSavingsInMode,
    testing::Values(ModeCase {"temperature", "temperature", false, 40, 0.2}, ModeCase {"clock", "clock", false, 130, 0.2},
        ModeCase {"alternating", "alternating", false, 150, 0.3}, ModeCase {"ambient", "temperature", true, 30, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

// A breath of the ambient mode, frame by frame through the real renderer: only the glyphs'
// pixels are painted, nothing when the 8-bit opacity stays, and every picture is the one a
// fresh renderer paints whole, to within one level.
TEST_F(FrameSavings, ABreathPaintsOnlyTheInkAndNothingWhileItsLevelStays)
{
    ASSERT_TRUE(domain.defaults().setBool(key::ambientMode, true));
    ASSERT_TRUE(domain.defaults().setBool(key::burnInDrift, false));
    startBoth();
    runAndCompareUntil(3);  // faded in and breathing

    // The glyphs' ink: every pixel that the content at full opacity paints.
    everyTick->view->veskView().contentHost().setHidden(false);
    everyTick->view->veskView().contentHost().setAlpha(1);
    QImage full;
    ASSERT_TRUE(QtViewRenderer(fontBackend()).render(*everyTick->view, full));
    const QRgb background = full.pixel(0, 0);

    const VeskView& saver = scheduled->view->veskView();
    int unchangedLevels = 0;
    int paintedFrames = 0;
    for (int frame = 1; frame <= 360; ++frame) {
        const int levelBefore = int(std::lround(saver.currentContentOpacity() * 255));
        const QImage before = scheduled->picture;
        clock.set(clock.now() + tick);
        everyTick->view->animateOneFrame();
        scheduled->runFrame(clock.monotonic());
        const QRegion painted = scheduled->renderer.paintedRegion();
        if (int(std::lround(saver.currentContentOpacity() * 255)) == levelBefore) {
            ++unchangedLevels;
            ASSERT_TRUE(painted.isEmpty()) << "frame " << frame;
            ASSERT_EQ(scheduled->picture, before);
        }
        paintedFrames += painted.isEmpty() ? 0 : 1;
        for (const QRect& rect : painted) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x)
                    ASSERT_NE(full.pixel(x, y), background) << "painted outside the ink at " << x << ", " << y;
            }
        }
        if (frame % 15 != 0)
            continue;
        QImage whole;
        ASSERT_TRUE(QtViewRenderer(fontBackend()).render(*everyTick->view, whole));
        ASSERT_TRUE(withinOneLevel(scheduled->picture, whole)) << "in frame " << frame;
    }
    EXPECT_GT(unchangedLevels, 0) << "the breath's slow ends keep their level for a frame or more";
    EXPECT_GT(paintedFrames, 200);
}

}  // namespace
}  // namespace vesk
