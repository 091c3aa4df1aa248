// The Wayland presenters' buffer pools on a real compositor: frames of a drifting (and
// breathing) saver run far faster than weston takes them, so frames wait in their buffer and
// take the changes of later ones, and every buffer is taken again while it holds an older frame.
// The newest frame (the whole buffer, or the backdrop with the box's buffer over it) must be the
// picture the renderer paints into one image of its own (the compositor may repaint from any of
// the buffers' pixels), and what weston shows, built from what it was told changed, must be that
// picture too.
#include "WestonSession.h"

#include "host/WaylandBoxPresenter.h"
#include "host/WaylandFramePresenter.h"
#include "platform/qt/render/QtViewRenderer.h"
#include "platform/wayland/WaylandDisplay.h"
#include "platform/wayland/WaylandToplevel.h"
#include "saver/rendering/RenderingWorld.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/view/PremiumStartupView.h"
#include "support/DrawingView.h"
#include "support/FakeWindow.h"
#include "support/WaitUntil.h"
#include "support/WithinOneLevel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vesk {
namespace {

constexpr double tick = PremiumStartupView::animationInterval;

// The same pixels, or where they first differ by more than a level.
testing::AssertionResult samePicture(const QImage& shown, const QImage& painted)
{
    if (shown == painted)
        return testing::AssertionSuccess();
    const testing::AssertionResult near = test::withinOneLevel(shown, painted);
    return near ? testing::AssertionFailure() << "some pixels differ by a level" : near;
}

// What weston shows on its first output, once it took the frame waiting: that frame.
testing::AssertionResult westonShows(test::WestonSession& weston, WaylandDisplay& display, const QImage& frame)
{
    QImage seen;
    test::waitUntil([&] {
        display.roundtrip();
        seen = weston.screenshot().copy(QRect(QPoint(), frame.size())).convertToFormat(QImage::Format_RGB32);
        return seen == frame;
    });
    return samePicture(seen, frame);
}

struct PresenterCase {
    const char* name;
    bool ambient;
    bool boxes;  // a backdrop and a box, else whole frames
};

class WaylandPresenterTest : public testing::TestWithParam<PresenterCase>, protected test::RenderingWorld {
protected:
    void SetUp() override
    {
        auto started = test::WestonSession::start();
        if (auto* error = std::get_if<std::string>(&started))
            GTEST_SKIP() << "needs weston: " << *error;
        weston = std::move(std::get<std::unique_ptr<test::WestonSession>>(started));
        auto connected = WaylandDisplay::connect({}, !GetParam().boxes);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<WaylandDisplay>>(connected)) << std::get<std::string>(connected);
        display = std::move(std::get<std::unique_ptr<WaylandDisplay>>(connected));
        ASSERT_EQ(display->outputs().size(), 2u);

        SettingsSuite& suite = domain.defaults();
        clock.set(1'800'000'000.0);
        ASSERT_TRUE(suite.setDouble(key::manualLatitude, 59.91));
        ASSERT_TRUE(suite.setDouble(key::manualLongitude, 10.75));
        ASSERT_TRUE(suite.setDouble(key::cachedTempRaw, -7.4));
        ASSERT_TRUE(suite.setBool(key::cachedTempIsFahrenheit, false));
        ASSERT_TRUE(suite.setBool(key::cachedTempIsFeelsLike, false));
        ASSERT_TRUE(suite.setDouble(key::cachedTempTime, clock.now() - 60));
        ASSERT_TRUE(suite.setDouble(key::cachedLatitude, 59.91));
        ASSERT_TRUE(suite.setDouble(key::cachedLongitude, 10.75));
        ASSERT_TRUE(suite.setBool(key::ambientMode, GetParam().ambient));
        // Not black: a buffer's fresh memory is.
        ASSERT_TRUE(suite.setString(key::bgColor, "#FF203060"));
        ASSERT_TRUE(suite.setBool(key::burnInDrift, true));

        toplevel = std::make_unique<WaylandToplevel>(display->compositor(), display->compositorVersion(), display->shell(),
            display->outputs().front()->get(),
            WaylandToplevel::Events {.configured = {}, .frameDone = [this] { presenter->frameDone(); }, .closed = {}},
            display->viewporter());
        if (GetParam().boxes) {
            ASSERT_TRUE(display->subcompositor() && display->viewporter()) << "weston has both";
            presenter = std::make_unique<WaylandBoxPresenter>(*toplevel, *display);
        } else {
            ASSERT_FALSE(display->subcompositor() || display->viewporter());
            presenter = std::make_unique<WaylandFramePresenter>(*toplevel, display->shm());
        }
        ASSERT_TRUE(test::waitUntil([&] { return display->roundtrip() && toplevel->isConfigured(); }));
        const QSize size = weston->outputSize();
        const Rect frame {0, 0, double(size.width()), double(size.height())};
        for (auto* view : {&shown, &twin}) {
            *view = std::make_unique<PremiumStartupView>(frame, false, services);
            windows.push_back(std::make_unique<test::FakeWindow>(frame, std::vector<ScreenInfo> {{"output", frame}}));
            windows.back()->show(**view);
            (*view)->startAnimation();
        }
    }

    void TearDown() override
    {
        for (auto* view : {shown.get(), twin.get()}) {
            if (view)
                view->stopAnimation();
        }
    }

    void runFrame()
    {
        clock.set(clock.now() + tick);
        mainQueue.runDue();
        shown->animateOneFrame();
        twin->animateOneFrame();
        presenter->renderChanges(renderer, *shown, false);
        twinRenderer.render(*twin, twinPicture);
        ASSERT_TRUE(display->roundtrip());
    }

    std::unique_ptr<test::WestonSession> weston;
    std::unique_ptr<WaylandDisplay> display;
    std::unique_ptr<WaylandToplevel> toplevel;
    std::unique_ptr<WaylandPresenter> presenter;
    std::vector<std::unique_ptr<test::FakeWindow>> windows;
    std::unique_ptr<PremiumStartupView> shown;
    std::unique_ptr<PremiumStartupView> twin;
    QtViewRenderer renderer {fontBackend()};
    QtViewRenderer twinRenderer {fontBackend()};
    QImage twinPicture;
};

TEST_P(WaylandPresenterTest, TheNewestBufferAndTheCompositorHoldTheRenderedPictureThroughDriftSteps)
{
    // Past two drift steps (every 5 s), checked every half second of the virtual clock.
    for (int frame = 1; frame <= 360; ++frame) {
        runFrame();
        if (frame % 15 != 0)
            continue;
        const QImage picture = twinPicture.convertToFormat(QImage::Format_RGB32);
        const QImage buffered = presenter->newestFrame().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(samePicture(buffered, picture)) << "in the buffer, at frame " << frame;
        ASSERT_TRUE(westonShows(*weston, *display, picture)) << "on the output, at frame " << frame;
    }
}

// Still but for its drift steps, and breathing all the time as well; in boxes and whole.
INSTANTIATE_TEST_SUITE_P(Modes, WaylandPresenterTest,
    testing::Values(PresenterCase {"still", false, true}, PresenterCase {"ambient", true, true},
        PresenterCase {"stillWhole", false, false}, PresenterCase {"ambientWhole", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A small scene on the backdrop-and-box presenter, change after change: a navy screen with a
// block and a ring in white, whose ink reaches beyond its view. What weston shows must be the
// presenter's newest frame, and that the picture painted afresh (exactly until a look-up
// painted a fade, within a level after).
struct BoxScene {
    explicit BoxScene(const QSize& size)
        : screen({0, 0, double(size.width()), double(size.height())})
    {
        screen.setLayerBackgroundColor(Color {0, 0, 0.4, 1});
        block = screen.addSubview(std::make_unique<View>(Rect {100, 120, 60, 30}));
        block->setLayerBackgroundColor(Color::white());
        ring = screen.addSubview(std::make_unique<test::DrawingView>(Rect {300, 150, 80, 80}, [](Painter& painter) {
            painter.strokeEllipse({-8, -6, 96, 92}, 9, Color::white());
        }));
    }

    View screen;
    View* block;
    View* ring;
};

struct BoxStep {
    const char* what;
    std::function<void(BoxScene&, int scale)> change;
    enum Expect { Paints, PaintsNothing, PaintsAtScale2Only } expect;
    bool exact;
};

class WaylandBoxPresenterTest : public testing::TestWithParam<int>, protected test::RenderingWorld {
protected:
    void SetUp() override
    {
        auto started = test::WestonSession::start(GetParam());
        if (auto* error = std::get_if<std::string>(&started))
            GTEST_SKIP() << "needs weston: " << *error;
        weston = std::move(std::get<std::unique_ptr<test::WestonSession>>(started));
        auto connected = WaylandDisplay::connect({});
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<WaylandDisplay>>(connected)) << std::get<std::string>(connected);
        display = std::move(std::get<std::unique_ptr<WaylandDisplay>>(connected));
        toplevel = std::make_unique<WaylandToplevel>(display->compositor(), display->compositorVersion(), display->shell(),
            display->outputs().front()->get(),
            WaylandToplevel::Events {.configured = {}, .frameDone = [this] { presenter->frameDone(); }, .closed = {}},
            display->viewporter());
        presenter = std::make_unique<WaylandBoxPresenter>(*toplevel, *display);
        presenter->setScale(GetParam());
        ASSERT_TRUE(test::waitUntil([&] { return display->roundtrip() && toplevel->isConfigured(); }));
        scene = std::make_unique<BoxScene>(weston->outputSize());
        twin = std::make_unique<BoxScene>(weston->outputSize());
    }

    [[nodiscard]] QImage freshPicture() const
    {
        QtViewRenderer whole(fontBackend());
        QImage picture;
        whole.render(twin->screen, picture);
        return picture.convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<test::WestonSession> weston;
    std::unique_ptr<WaylandDisplay> display;
    std::unique_ptr<WaylandToplevel> toplevel;
    std::unique_ptr<WaylandBoxPresenter> presenter;
    std::unique_ptr<BoxScene> scene;
    std::unique_ptr<BoxScene> twin;
    QtViewRenderer renderer {fontBackend()};
};

TEST_P(WaylandBoxPresenterTest, WestonShowsEveryChangeOfTheBoxAndItsBackdrop)
{
    const auto moveBy = [](View* view, double dx, double dy) {
        view->setFrameOrigin({view->frame().minX() + dx, view->frame().minY() + dy});
    };
    const auto drift = [moveBy](BoxScene& s, double dx, double dy) {
        moveBy(s.block, dx, dy);
        moveBy(s.ring, dx, dy);
    };
    const std::vector<BoxStep> steps {
        {"the first frame", [](BoxScene&, int) {}, BoxStep::Paints, true},
        {"a drift step of the scale's pixels", [drift](BoxScene& s, int scale) { drift(s, scale, -scale); },
            BoxStep::PaintsNothing, true},
        {"a drift step of one pixel", [drift](BoxScene& s, int) { drift(s, -1, 0); }, BoxStep::PaintsAtScale2Only, true},
        {"the block grows, and the box with it",
            [](BoxScene& s, int) {
                s.block->setFrameSize({260, 30});
            },
            BoxStep::Paints, true},
        {"a breath", [](BoxScene& s, int) { s.ring->setAlpha(0.6); }, BoxStep::Paints, false},
        {"the backdrop changes colour",
            [](BoxScene& s, int) {
                s.screen.setLayerBackgroundColor(Color {0.3, 0, 0, 1});
            },
            BoxStep::Paints, false},
        {"nothing above the backdrop",
            [](BoxScene& s, int) {
                s.block->setHidden(true);
                s.ring->setHidden(true);
            },
            BoxStep::PaintsNothing, true},
        {"the content back",
            [](BoxScene& s, int) {
                s.block->setHidden(false);
                s.ring->setHidden(false);
            },
            BoxStep::Paints, false},
    };
    for (const BoxStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*scene, GetParam());
        step.change(*twin, GetParam());
        ASSERT_TRUE(presenter->renderChanges(renderer, scene->screen, false));
        const bool paints = step.expect == BoxStep::Paints || (step.expect == BoxStep::PaintsAtScale2Only && GetParam() == 2);
        EXPECT_EQ(!renderer.paintedRegion().isEmpty(), paints);
        const QImage newest = presenter->newestFrame().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = freshPicture();
        if (step.exact)
            EXPECT_TRUE(samePicture(newest, fresh));
        else
            EXPECT_TRUE(test::withinOneLevel(newest, fresh));
        EXPECT_TRUE(westonShows(*weston, *display, newest));
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandBoxPresenterTest, testing::Values(1, 2),
    [](const auto& info) { return "scale" + std::to_string(info.param); });

}  // namespace
}  // namespace vesk
