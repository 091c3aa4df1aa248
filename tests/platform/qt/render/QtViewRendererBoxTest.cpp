// A frame as a backdrop and a box: the box covers exactly what the layers above the backdrop
// change, and a box painted at its place in the frame holds that part of a whole frame painted
// afresh (exactly until a look-up painted a fade or a move, within a level after), also when the
// box moves with its content (which then paints nothing).
#include "platform/qt/render/QtViewRenderer.h"

#include "platform/qt/render/QtFontBackend.h"
#include "platform/view/Painter.h"
#include "platform/view/View.h"
#include "support/DrawingView.h"
#include "support/GuiApplication.h"
#include "support/WithinOneLevel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vesk {
namespace {

using test::DrawingView;

constexpr Color navy {0, 0, 0.4, 1};
constexpr Color teal {0, 0.6, 0.5, 1};

// A screen of one colour with another over it (together the backdrop), a block and a ring in
// one colour whose ink reaches beyond its view's bounds.
struct Scene {
    Scene()
    {
        screen.setLayerBackgroundColor(navy);
        tint = screen.addSubview(std::make_unique<View>(screen.bounds()));
        tint->setLayerBackgroundColor(teal);
        block = tint->addSubview(std::make_unique<View>(Rect {40, 30, 30, 20}));
        block->setLayerBackgroundColor(Color::white());
        ring = tint->addSubview(std::make_unique<DrawingView>(Rect {120, 60, 40, 40}, [](Painter& painter) {
            painter.strokeEllipse({-6, -4, 52, 48}, 5, Color::white());
        }));
    }

    View screen {{0, 0, 300, 200}};
    View* tint;
    View* block;
    View* ring;
};

class QtViewRendererBoxTest : public testing::Test {
protected:
    // The whole frame of the twin scene, painted afresh.
    QImage wholeFrame()
    {
        QtViewRenderer whole(fonts);
        QImage frame;
        EXPECT_TRUE(whole.render(twin.screen, frame));
        return frame;
    }

    // Applies a change to both scenes.
    void change(const std::function<void(Scene&)>& step)
    {
        step(scene);
        step(twin);
    }

    test::UsesGuiApplication gui;
    QtFontBackend fonts;
    QtViewRenderer renderer {fonts};
    Scene scene;
    Scene twin;
};

TEST_F(QtViewRendererBoxTest, TheBoxIsTheLeastThatHoldsEveryPixelOtherThanTheBackdrop)
{
    // As the background fades in: the backdrop is the colours composited.
    change([](Scene& s) { s.tint->setAlpha(0.7); });
    const auto content = renderer.composeContent(scene.screen);
    ASSERT_TRUE(content);
    ASSERT_TRUE(content->backdrop);
    const QImage frame = wholeFrame();
    const QRgb backdrop = *content->backdrop;
    EXPECT_EQ(reinterpret_cast<const QRgb*>(frame.constScanLine(0))[0], backdrop) << "the frame's own backdrop pixel";
    QRect differing;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if (row[x] != backdrop)
                differing |= QRect(x, y, 1, 1);
        }
    }
    // The ring's antialiased ink leaves its view: the box takes that in, and little more.
    EXPECT_TRUE(content->box.contains(differing)) << "box " << content->box.x() << "," << content->box.y();
    EXPECT_LE(content->box.width() - differing.width(), 2);
    EXPECT_LE(content->box.height() - differing.height(), 2);
    EXPECT_LT(differing.left(), 41);
    EXPECT_GT(differing.right(), 160) << "the ring's overhang";
}

TEST_F(QtViewRendererBoxTest, WithoutAnOpaqueBackdropOrUnderATranslucentVeilTheBoxIsTheWholeFrame)
{
    View bare({0, 0, 120, 80});
    bare.addSubview(std::make_unique<View>(Rect {10, 10, 5, 5}))->setLayerBackgroundColor(Color::white());
    auto content = renderer.composeContent(bare);
    ASSERT_TRUE(content);
    EXPECT_FALSE(content->backdrop);
    EXPECT_EQ(content->box, QRect(0, 0, 120, 80));

    QtViewRenderer veiled(fonts);
    auto* veil = scene.screen.addSubview(std::make_unique<View>(scene.screen.bounds()));
    veil->setLayerBackgroundColor(Color {0, 0, 0, 0.3});
    content = veiled.composeContent(scene.screen);
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->backdrop);
    EXPECT_EQ(content->box, QRect(0, 0, 300, 200));
}

struct BoxStep {
    const char* what;
    std::function<void(Scene&)> change;
    bool paintsNothing;  // the box follows its content
    bool exact;          // no look-up painted the box so far
};

TEST_F(QtViewRendererBoxTest, ABoxAtItsPlaceHoldsThatPartOfTheWholeFrameThroughMovesFadesAndGrowth)
{
    const auto moveBy = [](View* view, double dx, double dy) {
        view->setFrameOrigin({view->frame().minX() + dx, view->frame().minY() + dy});
    };
    const std::vector<BoxStep> steps {
        {"the first frame", [](Scene&) {}, false, true},
        {"a drift step of everything above the backdrop",
            [&](Scene& s) {
                moveBy(s.block, 1, 0);
                moveBy(s.ring, 1, 0);
            },
            true, true},
        {"another, down",
            [&](Scene& s) {
                moveBy(s.block, 0, -1);
                moveBy(s.ring, 0, -1);
            },
            true, true},
        {"a breath", [](Scene& s) { s.ring->setAlpha(0.5); }, false, false},
        {"the ring alone moves", [&](Scene& s) { moveBy(s.ring, -2, 0); }, false, false},
        {"the block grows",
            [](Scene& s) {
                s.block->setFrameSize({60, 20});
            },
            false, false},
        {"the backdrop changes colour",
            [](Scene& s) {
                s.tint->setLayerBackgroundColor(Color {0.5, 0.1, 0.1, 0.8});
            },
            false, false},
    };
    QImage box;
    QPoint lastOrigin;
    QSize lastSize;
    for (const BoxStep& step : steps) {
        SCOPED_TRACE(step.what);
        change(step.change);
        const auto content = renderer.composeContent(scene.screen);
        ASSERT_TRUE(content);
        if (content->box.size() != box.size()) {
            box = QImage(content->box.size(), QImage::Format_ARGB32_Premultiplied);
            renderer.invalidate();
        }
        EXPECT_EQ(renderer.renderBox(box, content->box.topLeft()), !step.paintsNothing);
        const QImage part = wholeFrame().copy(content->box);
        if (step.exact)
            EXPECT_EQ(box, part);
        else
            EXPECT_TRUE(test::withinOneLevel(box, part));
        if (step.paintsNothing) {
            EXPECT_EQ(content->box.size(), lastSize);
            EXPECT_NE(content->box.topLeft(), lastOrigin);
        }
        lastOrigin = content->box.topLeft();
        lastSize = content->box.size();
    }
}

TEST_F(QtViewRendererBoxTest, ABoxThatStaysPutWhileItsContentMovesPaintsTheMove)
{
    const auto first = renderer.composeContent(scene.screen);
    ASSERT_TRUE(first);
    // Room for the move within the box.
    const QRect box = first->box.adjusted(-4, -4, 4, 4);
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    ASSERT_TRUE(renderer.renderBox(image, box.topLeft()));
    change([](Scene& s) {
        s.block->setFrameOrigin({s.block->frame().minX() + 2, s.block->frame().minY()});
        s.ring->setFrameOrigin({s.ring->frame().minX() + 2, s.ring->frame().minY()});
    });
    ASSERT_TRUE(renderer.composeContent(scene.screen));
    EXPECT_TRUE(renderer.renderBox(image, box.topLeft()));
    EXPECT_TRUE(test::withinOneLevel(image, wholeFrame().copy(box)));
    EXPECT_FALSE(renderer.renderBox(image, box.topLeft())) << "one box for each frame composed";
}

}  // namespace
}  // namespace vesk
