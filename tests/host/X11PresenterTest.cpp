// The X11 presenter shows what the renderer paints into one image of the whole frame, frame
// after frame, in a window with more bands than the two shared strips that take them in turn.
#include "X11Probe.h"

#include "host/X11Presenter.h"
#include "platform/qt/render/QtFontBackend.h"
#include "platform/qt/render/QtViewRenderer.h"
#include "platform/view/Painter.h"
#include "platform/view/View.h"
#include "support/DrawingView.h"
#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include <X11/Xlib.h>

namespace vesk {
namespace {

constexpr QSize windowSize(1900, 1060);

using test::DrawingView;

// An opaque screen with a ring in one colour across every band, a block of a colour and a
// drawing in two colours.
struct Scene {
    Scene()
    {
        screen.setLayerBackgroundColor(Color {0.1, 0.2, 0.45, 1});
        ring = screen.addSubview(std::make_unique<DrawingView>(Rect {0, 0, 1900, 1060}, [](Painter& painter) {
            painter.strokeEllipse({40, 40, 1820, 980}, 60, Color {1, 0.85, 0, 1});
        }));
        block = screen.addSubview(std::make_unique<View>(Rect {250, 450, 80, 40}));
        block->setLayerBackgroundColor(Color {1, 0, 0, 1});
        twoColours = screen.addSubview(std::make_unique<DrawingView>(Rect {200, 600, 120, 120}, [](Painter& painter) {
            painter.fillRect({0, 0, 120, 60}, Color {1, 1, 1, 1});
            painter.fillRect({20, 60, 80, 60}, Color {0, 1, 0, 1});
        }));
    }

    View screen {{0, 0, double(windowSize.width()), double(windowSize.height())}};
    View* ring;
    View* block;
    View* twoColours;

    // Moves every layer by `offset`, as a drift step moves the content.
    void drift(const Point& offset) const
    {
        for (View* view : {ring, block, twoColours}) {
            const Point origin = view->frame().origin;
            view->setFrameOrigin({origin.x + offset.x, origin.y + offset.y});
        }
    }
};

struct Step {
    const char* what;
    std::function<void(Scene&)> change;
};

// The same changes breathing, a drift step and a transition make, one after another.
const Step steps[] = {
    {"the ring fades", [](Scene& scene) { scene.ring->setAlpha(0.8); }},
    {"the ring fades on, copying the same pixels", [](Scene& scene) { scene.ring->setAlpha(0.55); }},
    {"and back", [](Scene& scene) { scene.ring->setAlpha(0.7); }},
    {"everything moves by whole pixels",
        [](Scene& scene) {
            scene.ring->setFrameOrigin({3, -2});
            scene.block->setFrameOrigin({254, 447});
            scene.twoColours->setFrameOrigin({197, 603});
        }},
    {"the ring fades at its new place", [](Scene& scene) { scene.ring->setAlpha(0.4); }},
    {"everything drifts by a pixel, a copy within the window",
        [](Scene& scene) {
            scene.drift({1, 0});
        }},
    {"and drifts on, up and back",
        [](Scene& scene) {
            scene.drift({-1, 1});
        }},
    {"the drawing fades, composited", [](Scene& scene) { scene.twoColours->setAlpha(0.5); }},
    {"the block fades and the ring too",
        [](Scene& scene) {
            scene.block->setAlpha(0.3);
            scene.ring->setAlpha(0.9);
        }},
};

class X11PresenterTest : public testing::Test {
protected:
    void SetUp() override
    {
        probe = test::X11Probe::open();
        if (!probe)
            GTEST_SKIP() << "needs an X display (run through scripts/test)";
        if (probe->rootDepth() != 24)
            GTEST_SKIP() << "compares 24-bit pixels";
        if (probe->screenSize().width() < windowSize.width() || probe->screenSize().height() < windowSize.height())
            GTEST_SKIP() << "needs a screen of 1920x1080";
        ASSERT_GT(windowSize.height(), 2 * X11Presenter::bandRowsFor(windowSize)) << "a strip takes a second band";
        window = probe->createWindow(windowSize, qRgb(255, 255, 255));
        auto opened = X11Presenter::open(window);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<X11Presenter>>(opened)) << std::get<std::string>(opened);
        presenter = std::move(std::get<std::unique_ptr<X11Presenter>>(opened));
    }

    void TearDown() override
    {
        presenter.reset();
        if (window)
            probe->destroyWindow(window);
    }

    // What the window shows once the server has handled the presenter's requests.
    [[nodiscard]] QImage shown() const
    {
        XSync(presenter->display(), False);
        return probe->grab(window).convertToFormat(QImage::Format_RGB32);
    }

    test::UsesGuiApplication gui;
    QtFontBackend fonts;
    std::unique_ptr<test::X11Probe> probe;
    unsigned long window = 0;
    std::unique_ptr<X11Presenter> presenter;
};

TEST_F(X11PresenterTest, TheWindowShowsWhatTheWholeImageHoldsAfterEveryChange)
{
    Scene presented;
    Scene reference;
    QtViewRenderer bands(fonts);
    QtViewRenderer whole(fonts);
    QImage expected;
    ASSERT_TRUE(presenter->renderChanges(bands, presented.screen, true));
    ASSERT_TRUE(whole.render(reference.screen, expected));
    ASSERT_EQ(shown(), expected.convertToFormat(QImage::Format_RGB32));

    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(presented);
        step.change(reference);
        ASSERT_TRUE(presenter->renderChanges(bands, presented.screen, false));
        ASSERT_TRUE(whole.render(reference.screen, expected));
        EXPECT_EQ(shown(), expected.convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_FALSE(presenter->renderChanges(bands, presented.screen, false)) << "nothing changed";
}

// As after an expose: the window lost its pixels while the puts kept the clip of the breathing.
TEST_F(X11PresenterTest, ARepaintOfEverythingAfterTheWindowWasClearedGivesTheWholeFrame)
{
    Scene presented;
    Scene reference;
    QtViewRenderer bands(fonts);
    ASSERT_TRUE(presenter->renderChanges(bands, presented.screen, true));
    for (const Step& step : steps) {
        step.change(presented);
        step.change(reference);
        ASSERT_TRUE(presenter->renderChanges(bands, presented.screen, false));
    }
    XClearWindow(presenter->display(), window);
    ASSERT_TRUE(presenter->renderChanges(bands, presented.screen, true));
    QImage expected;
    ASSERT_TRUE(QtViewRenderer(fonts).render(reference.screen, expected));
    EXPECT_EQ(shown(), expected.convertToFormat(QImage::Format_RGB32));
}

// Without a compositor the server keeps no pixels of a part that another window hides, so a
// copy from there misses them; the server says so, and the next frame paints everything.
TEST_F(X11PresenterTest, ACopyThatMeetsAHiddenPartHasTheNextFramePaintEverything)
{
    Scene presented;
    Scene reference;
    QtViewRenderer bands(fonts);
    ASSERT_TRUE(presenter->renderChanges(bands, presented.screen, true));
    // Up to the block's right edge (x 329), whose column a drift to the right copies from under
    // it into the open (its inside stays where it is).
    const unsigned long cover = probe->createWindow({190, 200}, qRgb(0, 0, 0));
    probe->moveWindow(cover, {140, 500});
    presented.drift({1, 0});
    reference.drift({1, 0});
    ASSERT_TRUE(presenter->renderChanges(bands, presented.screen, false));
    (void)shown();  // the copy is done while the cover is there
    probe->destroyWindow(cover);

    ASSERT_TRUE(presenter->renderChanges(bands, presented.screen, false)) << "nothing changed, but pixels were missed";
    QImage expected;
    ASSERT_TRUE(QtViewRenderer(fonts).render(reference.screen, expected));
    EXPECT_EQ(shown(), expected.convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(presenter->renderChanges(bands, presented.screen, false)) << "and only once";
}

}  // namespace
}  // namespace vesk
