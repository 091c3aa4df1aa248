/*
 * Renders small view trees into a QImage and checks single pixels, the reported painted region and
 * how often a view was drawn. The later tests send the same scenes through bands instead: a
 * collector puts fills, copied pixels and shifts together into one frame, which must match the
 * image rendered whole. The fixture's renderer and target live through a test, so a second render
 * call shows what is painted again after a change. A renderer that is new to a tree paints it in
 * full, which gives the reference for frames built up step by step.
 */
#include "platform/qt/render/QtViewRenderer.h"

#include "platform/qt/render/QtFontBackend.h"
#include "platform/view/Painter.h"
#include "platform/view/View.h"
#include "support/DrawingView.h"
#include "support/GuiApplication.h"
#include "support/WithinOneLevel.h"

#include <gtest/gtest.h>

#include <functional>

namespace vesk {
namespace {

// Fills a rectangle of its own coordinates and counts how often it was drawn.
class BlockView : public View {
public:
    // The block is given in the view's own coordinates and may reach beyond the frame.
    BlockView(const Rect& frame, const Rect& block, const Color& color)
        : View(frame)
        , m_block(block)
        , m_color(color)
    {}

    void draw(Painter& painter) override
    {
        // Counts calls of draw, not frames. A frame that reuses the recorded content leaves it as
        // it was, and the tests rely on that difference.
        ++drawCount;
        painter.fillRect(m_block, m_color);
    }

    void setColor(const Color& color)
    {
        // The colour is read in draw, so without the mark on the next line a renderer would keep
        // showing the content drawn with the old one.
        m_color = color;
        setNeedsDisplay();
    }

    int drawCount = 0;

private:
    Rect m_block;
    Color m_color;
};

constexpr Color red {1, 0, 0, 1};

class QtViewRendererTest : public testing::Test {
protected:
    test::UsesGuiApplication gui;
    // The pixel at a point given in the root's coordinates (y up).
    QColor pixelAt(double x, double y) const
    {
        // Image rows count downward from the top, so the row is turned round: with a height of
        // 100, y = 11 reads row 100 - 1 - 11 = 88. Fractions are cut off, and the target must have
        // been rendered before.
        return target.pixelColor(static_cast<int>(x), target.height() - 1 - static_cast<int>(y));
    }

    // Declared before the renderer, which is constructed with it.
    QtFontBackend fonts;
    QtViewRenderer renderer {fonts};
    QImage target;
    View root {{0, 0, 200, 100}};
};

TEST_F(QtViewRendererTest, FlipsOnceSoThatYGrowsUpward)
{
    // In the root the block covers x 10 to 20 and y 10 to 15. The point (12, 11) is therefore
    // inside and (12, 16) just above. A second flip within the view would put the block at y 55 to
    // 60.
    root.addSubview(std::make_unique<BlockView>(Rect {10, 10, 50, 50}, Rect {0, 0, 10, 5}, red));
    // The target is still a null image here; the render gives it the root's size.
    EXPECT_TRUE(renderer.render(root, target));
    EXPECT_EQ(target.size(), QSize(200, 100));
    EXPECT_EQ(pixelAt(12, 11), QColor(Qt::red));
    EXPECT_EQ(pixelAt(12, 16).alpha(), 0) << "above the block";
    EXPECT_EQ(pixelAt(12, 80).alpha(), 0);
}

TEST_F(QtViewRendererTest, ContentIsDrawnOnceAndNothingIsPaintedWhileUnchanged)
{
    auto* block = root.addSubview(std::make_unique<BlockView>(Rect {0, 0, 100, 100}, Rect {0, 0, 20, 20}, red));
    ASSERT_TRUE(renderer.render(root, target));
    EXPECT_FALSE(renderer.render(root, target));
    EXPECT_EQ(block->drawCount, 1);

    block->setNeedsDisplay();
    // The view is drawn again, as the count of 2 shows, but the result equals the old one. So the
    // return value tells whether pixels were painted, not whether draw ran.
    EXPECT_FALSE(renderer.render(root, target)) << "the same drawing again changes no pixel";
    EXPECT_EQ(block->drawCount, 2);
    EXPECT_TRUE(renderer.paintedRegion().isEmpty());

    block->setColor(Color {0, 0, 1, 1});
    EXPECT_TRUE(renderer.render(root, target));
    EXPECT_EQ(block->drawCount, 3);
    // The region is in image coordinates with y down: the block's y 0 to 20 in a root 100 high
    // becomes rows 80 to 99.
    EXPECT_EQ(renderer.paintedRegion(), QRegion(0, 80, 20, 20));
    EXPECT_EQ(pixelAt(5, 5), QColor(Qt::blue));
}

TEST_F(QtViewRendererTest, AlphaFrameAndHiddenOnlyRecomposite)
{
    auto* block = root.addSubview(std::make_unique<BlockView>(Rect {0, 0, 50, 50}, Rect {0, 0, 20, 20}, red));
    ASSERT_TRUE(renderer.render(root, target));

    block->setAlpha(0.5);
    EXPECT_TRUE(renderer.render(root, target));
    // Half of 255 is 127.5, which eight bits can't hold, hence the tolerance.
    EXPECT_NEAR(pixelAt(5, 5).alphaF(), 0.5, 0.01);

    // The block now covers x 100 to 120 and y 50 to 70, so (105, 55) is inside it and (5, 5) is
    // outside.
    block->setFrameOrigin({100, 50});
    EXPECT_TRUE(renderer.render(root, target));
    EXPECT_EQ(pixelAt(5, 5).alpha(), 0) << "the old place is cleared";
    EXPECT_NEAR(pixelAt(105, 55).alphaF(), 0.5, 0.01);

    block->setHidden(true);
    EXPECT_TRUE(renderer.render(root, target));
    EXPECT_EQ(pixelAt(105, 55).alpha(), 0);
    block->setHidden(false);
    EXPECT_TRUE(renderer.render(root, target));
    EXPECT_NEAR(pixelAt(105, 55).alphaF(), 0.5, 0.01);

    // One drawing served five frames: alpha, origin and hidden change how the recorded content is
    // put together, not the content.
    EXPECT_EQ(block->drawCount, 1);
}

TEST_F(QtViewRendererTest, AlphaMultipliesDownTheTreeAndHiddenSubtreesAreSkipped)
{
    auto* parent = root.addSubview(std::make_unique<View>(Rect {0, 0, 100, 100}));
    auto* child = parent->addSubview(std::make_unique<BlockView>(Rect {10, 10, 50, 50}, Rect {0, 0, 50, 50}, red));
    parent->setAlpha(0.5);
    child->setAlpha(0.5);
    ASSERT_TRUE(renderer.render(root, target));
    // 0.5 of the parent times 0.5 of the child gives 0.25.
    EXPECT_NEAR(pixelAt(20, 20).alphaF(), 0.25, 0.01);

    parent->setHidden(true);
    ASSERT_TRUE(renderer.render(root, target));
    EXPECT_EQ(pixelAt(20, 20).alpha(), 0);
    // Hiding the parent clears the child's pixels without drawing the child again.
    EXPECT_EQ(child->drawCount, 1);
}

TEST_F(QtViewRendererTest, ContentBeyondTheBoundsIsNotCutOff)
{
    // In the root the block covers x 10 to 25 and y 20 to 50, while the view itself covers 20 to
    // 40 both ways. So (12, 22) and (22, 45) are ink outside the view, and (30, 30) is inside the
    // view but right of the ink.
    root.addSubview(std::make_unique<BlockView>(Rect {20, 20, 20, 20}, Rect {-10, 0, 15, 30}, red));
    ASSERT_TRUE(renderer.render(root, target));
    EXPECT_EQ(pixelAt(12, 22), QColor(Qt::red)) << "left of the view";
    EXPECT_EQ(pixelAt(22, 45), QColor(Qt::red)) << "above the view";
    EXPECT_EQ(pixelAt(30, 30).alpha(), 0);
}

TEST_F(QtViewRendererTest, LayerBackgroundColourFillsTheView)
{
    auto* bar = root.addSubview(std::make_unique<View>(Rect {20, 40, 30, 10}));
    bar->setLayerBackgroundColor(Color {0, 0, 1, 1});
    ASSERT_TRUE(renderer.render(root, target));
    EXPECT_EQ(pixelAt(25, 45), QColor(Qt::blue));
    EXPECT_EQ(pixelAt(25, 52).alpha(), 0);

    bar->setLayerBackgroundColor(red);
    ASSERT_TRUE(renderer.render(root, target));
    EXPECT_EQ(pixelAt(25, 45), QColor(Qt::red));
}

TEST_F(QtViewRendererTest, RemovedViewsAreClearedAndNewOnesDrawn)
{
    auto* first = root.addSubview(std::make_unique<BlockView>(Rect {0, 0, 50, 50}, Rect {0, 0, 50, 50}, red));
    ASSERT_TRUE(renderer.render(root, target));
    // The removal and the addition fall into the same frame, so one render has to clear the old
    // place and draw the new view.
    first->removeFromSuperview();
    root.addSubview(std::make_unique<BlockView>(Rect {100, 0, 50, 50}, Rect {0, 0, 50, 50}, red));
    ASSERT_TRUE(renderer.render(root, target));
    EXPECT_EQ(pixelAt(10, 10).alpha(), 0);
    EXPECT_EQ(pixelAt(110, 10), QColor(Qt::red));
}

TEST_F(QtViewRendererTest, AnOpaqueBackgroundRepaintsWhatAMovedViewLeft)
{
    root.setLayerBackgroundColor(Color::black());
    auto* block = root.addSubview(std::make_unique<BlockView>(Rect {0, 0, 50, 50}, Rect {0, 0, 50, 50}, red));
    block->setAlpha(0.5);
    ASSERT_TRUE(renderer.render(root, target));
    // Red at half alpha over black gives 255 * 0.5 = 127.5, rounded to 128. Were the old place not
    // repainted with the background first, a later blend would add to what was there.
    EXPECT_EQ(pixelAt(10, 10), QColor(128, 0, 0));
    block->setFrameOrigin({100, 0});
    ASSERT_TRUE(renderer.render(root, target));
    EXPECT_EQ(pixelAt(10, 10), QColor(Qt::black));
    EXPECT_EQ(pixelAt(110, 10), QColor(128, 0, 0));
    EXPECT_EQ(pixelAt(190, 90), QColor(Qt::black));
}

TEST_F(QtViewRendererTest, ANewTargetSizeRepaintsEverything)
{
    auto* block = root.addSubview(std::make_unique<BlockView>(Rect {0, 0, 50, 50}, Rect {0, 0, 50, 50}, red));
    ASSERT_TRUE(renderer.render(root, target));
    // A null image has lost the earlier pixels although nothing in the tree changed. The renderer
    // has to fill a new one in full, yet does so from the recorded content, so the draw count
    // stays at 1.
    target = QImage();
    EXPECT_TRUE(renderer.render(root, target));
    EXPECT_EQ(pixelAt(10, 10), QColor(Qt::red));
    EXPECT_EQ(block->drawCount, 1);
}

// Gathers the bands of renderInBands into one image of the whole frame.
struct BandCollector {
    QImage frame;
    std::vector<QRegion> areas;  // copied from each band
    // Grows over calls of the sink until a test resets it, as do the areas and the shifts.
    QRegion filled;
    std::vector<std::pair<QRegion, QPoint>> shifts;

    explicit BandCollector(const QSize& size)
        : frame(size, QImage::Format_ARGB32_Premultiplied)
    {
        // A QImage made from a size has undefined pixels, so without this a spot that no band
        // delivers could match by chance.
        frame.fill(Qt::transparent);
    }

    // The returned function holds a pointer to this collector, which must outlive its use and stay
    // where it is.
    QtViewRenderer::BandSink sink()
    {
        return [this](const QImage& band, const QPoint& origin, const QRegion& area,
                   const std::vector<QtViewRenderer::SolidFill>& fills) {
            // Fills are applied before the band's pixels, so where both cover a point the copied
            // pixel stays.
            for (const auto& fill : fills) {
                filled += fill.area;
                for (const QRect& rect : fill.area) {
                    // QRect's bottom and right are the last row and column inside it, hence the
                    // comparison with <=.
                    for (int y = rect.top(); y <= rect.bottom(); ++y) {
                        for (int x = rect.left(); x <= rect.right(); ++x)
                            frame.setPixel(x, y, fill.color);
                    }
                }
            }
            areas.push_back(area);
            // The area is in frame coordinates and the band starts at its origin: with the origin
            // (0, 90), frame pixel (5, 95) is read from band pixel (5, 5). Pixels of the band
            // outside the area are not read.
            for (const QRect& rect : area) {
                for (int y = rect.top(); y <= rect.bottom(); ++y) {
                    for (int x = rect.left(); x <= rect.right(); ++x)
                        frame.setPixel(x, y, band.pixel(QPoint(x, y) - origin));
                }
            }
        };
    }

    // Copies within the frame, as a display server copies within a window.
    QtViewRenderer::ShiftSink shiftSink()
    {
        return [this](const QRegion& source, const QPoint& offset) {
            shifts.emplace_back(source, offset);
            // Source and destination may overlap. Moving by (1, 0) within one image would write
            // column 5 to column 6 and then read it back as column 6, smearing it along the row;
            // the copy keeps the old pixels readable.
            const QImage before = frame.copy();
            for (const QRect& rect : source) {
                for (int y = rect.top(); y <= rect.bottom(); ++y) {
                    for (int x = rect.left(); x <= rect.right(); ++x)
                        frame.setPixel(QPoint(x, y) + offset, before.pixel(x, y));
                }
            }
        };
    }
};

TEST_F(QtViewRendererTest, BandsTogetherGiveTheFrameAndOnlyWhatChangedIsPaintedAgain)
{
    auto* block = root.addSubview(std::make_unique<BlockView>(Rect {10, 10, 150, 80}, Rect {0, 0, 150, 80}, red));
    root.setLayerBackgroundColor(Color {0, 0, 1, 1});
    QtViewRenderer whole(fonts);
    ASSERT_TRUE(whole.render(root, target));

    // The render by the other renderer took up the changes of this shared tree, so both views are
    // marked again before the second renderer sees it.
    root.setNeedsDisplay();
    block->setNeedsDisplay();
    BandCollector collected(target.size());
    QImage band(200, 30, QImage::Format_ARGB32_Premultiplied);
    ASSERT_TRUE(renderer.renderInBands(root, band, collected.sink()));
    EXPECT_EQ(collected.frame, target);
    // Three bands of 30 rows and a last one of 10, which starts at row 90.
    ASSERT_EQ(collected.areas.size(), 4u) << "100 rows in bands of 30";
    EXPECT_EQ(collected.areas.back(), QRegion(0, 90, 200, 10));

    collected.areas.clear();
    EXPECT_FALSE(renderer.renderInBands(root, band, collected.sink()));
    block->setAlpha(0.5);
    ASSERT_TRUE(renderer.renderInBands(root, band, collected.sink()));
    for (const QRegion& area : collected.areas)
        EXPECT_TRUE(area.isEmpty()) << "a colour that fades over a colour is filled, not copied";
    // The block's y 10 to 90 is rows 10 to 89 in a frame 100 high. The fills were not reset after
    // the first frame, so this also shows that it filled nothing outside the block.
    EXPECT_EQ(collected.filled, QRegion(10, 10, 150, 80)) << "only the block's area is painted again";
    QImage fresh;
    ASSERT_TRUE(QtViewRenderer(fonts).render(root, fresh));
    EXPECT_EQ(collected.frame.pixelColor(50, 50).red(), fresh.pixelColor(50, 50).red());
    EXPECT_EQ(collected.frame.pixelColor(50, 50).blue(), fresh.pixelColor(50, 50).blue());

    collected.areas.clear();
    // Nothing in the tree changed since the last frame; the invalidation alone makes the next one
    // reach from row 0 to row 99.
    renderer.invalidate();
    ASSERT_TRUE(renderer.renderInBands(root, band, collected.sink()));
    EXPECT_EQ(collected.areas.front().boundingRect().top(), 0);
    EXPECT_EQ(collected.areas.back().boundingRect().bottom(), 99);
}

// A thick ring in one colour: an opaque inside and antialiased edges.
class RingView : public View {
public:
    using View::View;
    void draw(Painter& painter) override { painter.strokeEllipse({40, 40, 520, 320}, 70, Color::white()); }
};

// The rectangles of a QRegion don't overlap, so the sum counts no pixel twice.
int pixelCount(const QRegion& region)
{
    int count = 0;
    for (const QRect& rect : region)
        count += rect.width() * rect.height();
    return count;
}

TEST_F(QtViewRendererTest, AFadeInBandsFillsItsInsideAndCopiesOnlyBlocksAroundItsEdges)
{
    View screen({0, 0, 600, 400});
    screen.setLayerBackgroundColor(Color {0, 0, 0.5, 1});
    auto* ring = screen.addSubview(std::make_unique<RingView>(Rect {0, 0, 600, 400}));
    QImage band(600, 64, QImage::Format_ARGB32_Premultiplied);
    BandCollector collected(QSize(600, 400));
    ASSERT_TRUE(renderer.renderInBands(screen, band, collected.sink()));

    ring->setAlpha(0.4);
    // Drops the areas of the first frame, which copied the full picture and would hide how little
    // the fade copies.
    collected.areas.clear();
    ASSERT_TRUE(renderer.renderInBands(screen, band, collected.sink()));
    const QRegion ink = renderer.paintedRegion();
    QRegion copied;
    for (const QRegion& area : collected.areas)
        copied += area;
    EXPECT_FALSE(collected.filled.isEmpty());
    EXPECT_TRUE(collected.filled.subtracted(ink).isEmpty()) << "only the ink is filled";
    // The ring is 70 thick, so its inside outweighs its edges. Copying the inside as well would
    // bring the count near that of the ink.
    EXPECT_LT(pixelCount(copied), pixelCount(ink) / 2) << "the inside is not copied";

    QtViewRenderer whole(fonts);
    ASSERT_TRUE(whole.render(screen, target));
    // The collected frame came from a first frame and a fade, the reference from one full render,
    // so a difference in rounding is allowed.
    EXPECT_TRUE(test::withinOneLevel(collected.frame, target));
}

using test::DrawingView;

// An opaque screen with a colour's rectangle, a ring in one colour and a drawing in two over it.
struct SinkScene {
    // The drawing in two colours covers x 20 to 80 and y 120 to 180, the disc x 30 to 90 and y 100
    // to 160, so they overlap. The bar and the ring stand clear of both and of each other. The
    // order of adding puts the drawing above the disc.
    SinkScene()
    {
        screen.setLayerBackgroundColor(Color {0, 0, 0.3, 1});
        bar = screen.addSubview(std::make_unique<View>(Rect {20, 20, 60, 10}));
        bar->setLayerBackgroundColor(red);
        // Beneath the drawing in two colours, which crosses its inside.
        disc = screen.addSubview(std::make_unique<DrawingView>(Rect {30, 100, 60, 60}, [](Painter& painter) {
            // A stroke as wide as the ellipse's diameter closes the hole: radius 15 with 15 to
            // either side reaches from the centre to 30, a solid disc.
            painter.strokeEllipse({15, 15, 30, 30}, 30, Color {0, 1, 0, 1});
        }));
        ring = screen.addSubview(std::make_unique<DrawingView>(Rect {100, 40, 120, 120}, [](Painter& painter) {
            painter.strokeEllipse({10, 10, 100, 100}, 12, Color::white());
        }));
        twoColours = screen.addSubview(std::make_unique<DrawingView>(Rect {20, 120, 60, 60}, [](Painter& painter) {
            painter.fillRect({0, 0, 60, 30}, Color {1, 1, 0, 1});
            painter.fillRect({10, 30, 40, 30}, Color {0, 1, 0, 1});
        }));
    }

    // Owns the views that the pointers below refer to, so these are valid as long as the scene
    // lives.
    View screen {{0, 0, 300, 200}};
    View* bar;
    View* disc;
    View* ring;
    View* twoColours;
};

// The change is applied to two scenes that must stay alike, so it may depend on nothing but the
// scene and the step, which runs from 1 to 3.
struct SinkCase {
    const char* name;
    std::function<void(SinkScene&, int step)> change;
    bool leftToFills;  // whether the bands leave some of the change to the display server
};

class QtViewRendererSinks : public QtViewRendererTest, public testing::WithParamInterface<SinkCase> {};

// Each renderer has a tree of its own: rendering one clears what changed in it.
TEST_P(QtViewRendererSinks, TheWholeImageAndTheBandsGiveTheSamePixels)
{
    const SinkCase& sinkCase = GetParam();
    SinkScene whole;
    SinkScene banded;
    QtViewRenderer bands(fonts);
    // Narrower than the frame, so that bands go across it too.
    QImage band(130, 64, QImage::Format_ARGB32_Premultiplied);
    BandCollector collected(QSize(300, 200));
    ASSERT_TRUE(renderer.render(whole.screen, target));
    ASSERT_TRUE(bands.renderInBands(banded.screen, band, collected.sink()));
    ASSERT_EQ(collected.frame, target);
    // The rows split into 64, 64, 64 and 8, the columns into 130, 130 and 40: four times three
    // bands.
    ASSERT_EQ(collected.areas.size(), 12u) << "200 rows in bands of 64, 300 columns in bands of 130";

    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        sinkCase.change(whole, step);
        sinkCase.change(banded, step);
        // The check below asks whether this step was filled, so fills of earlier steps must not
        // count.
        collected.filled = QRegion();
        ASSERT_TRUE(renderer.render(whole.screen, target));
        ASSERT_TRUE(bands.renderInBands(banded.screen, band, collected.sink()));
        // Exact equality: both renderers went through the same steps and must round alike. The
        // fresh image below skips those steps and is compared with a tolerance.
        EXPECT_EQ(collected.frame, target);
        EXPECT_EQ(bands.paintedRegion(), renderer.paintedRegion());
        EXPECT_EQ(!collected.filled.isEmpty(), sinkCase.leftToFills);
        QImage fresh;
        ASSERT_TRUE(QtViewRenderer(fonts).render(whole.screen, fresh));
        EXPECT_TRUE(test::withinOneLevel(target, fresh));
    }
}

// The last field tells whether fills are expected. A plain rectangle or a ring in one colour that
// fades can be filled. A move by a fraction, a drawing in two colours and a changed background
// colour are expected to come as copied pixels. The hidden ring is hidden at steps 1 and 3 and
// shown at step 2, so every step changes something. The names become test names, which googletest
// requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Changes, QtViewRendererSinks,
    testing::Values(
        SinkCase {"aColoursRectangleFades", [](SinkScene& scene, int step) { scene.bar->setAlpha(1 - 0.25 * step); }, true},
        SinkCase {"aColoursRectangleMovesByWholePixels",
            [](SinkScene& scene, int step) {
                scene.bar->setFrameOrigin({20.0 + 3 * step, 20});
            },
            true},
        SinkCase {"aColoursRectangleMovesByAFraction",
            [](SinkScene& scene, int step) {
                // Gives 20.4, 20.8 and 21.2, so the bar's left and right edges cover pixels in
                // part and one solid colour no longer describes them.
                scene.bar->setFrameOrigin({20 + 0.4 * step, 20});
            },
            false},
        SinkCase {"aRingInOneColourFades", [](SinkScene& scene, int step) { scene.ring->setAlpha(1 - 0.3 * step); }, true},
        SinkCase {"aRingInOneColourMovesByAPixel",
            [](SinkScene& scene, int step) {
                scene.ring->setFrameOrigin({100.0 + step, 40.0 - step});
            },
            false},
        SinkCase {
            "aDrawingInTwoColoursFades", [](SinkScene& scene, int step) { scene.twoColours->setAlpha(1 - 0.3 * step); }, false},
        SinkCase {"aDrawingInTwoColoursMovesLeftAndUp",
            [](SinkScene& scene, int step) {
                scene.twoColours->setFrameOrigin({20.0 - step, 120.0 + step});
            },
            false},
        SinkCase {"aColourChanges",
            [](SinkScene& scene, int step) {
                scene.bar->setLayerBackgroundColor(Color {0, 0.3 * step, 0, 1});
            },
            false},
        SinkCase {"aRingIsHiddenAndShown", [](SinkScene& scene, int step) { scene.ring->setHidden(step % 2 == 1); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// As with the other cases, the change runs once on each of two scenes and must treat them alike.
// The moves are relative and add up over the three steps.
struct ShiftCase {
    const char* name;
    std::function<void(SinkScene&, int step)> change;
    bool copied;  // whether the change is a copy of the moved layers' box
};

class QtViewRendererShifts : public QtViewRendererTest, public testing::WithParamInterface<ShiftCase> {};

TEST_P(QtViewRendererShifts, AMoveThatACopyGivesIsACopyAndTheFrameIsTheWholeImage)
{
    const ShiftCase& shiftCase = GetParam();
    SinkScene whole;
    SinkScene banded;
    QtViewRenderer bands(fonts);
    // As wide as the frame, so these bands split it by rows only.
    QImage band(300, 64, QImage::Format_ARGB32_Premultiplied);
    BandCollector collected(QSize(300, 200));
    ASSERT_TRUE(renderer.render(whole.screen, target));
    ASSERT_TRUE(bands.renderInBands(banded.screen, band, collected.sink(), collected.shiftSink()));
    ASSERT_TRUE(collected.shifts.empty()) << "the first frame paints everything";

    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        shiftCase.change(whole, step);
        shiftCase.change(banded, step);
        collected.shifts.clear();
        collected.areas.clear();
        collected.filled = QRegion();
        ASSERT_TRUE(renderer.render(whole.screen, target));
        ASSERT_TRUE(bands.renderInBands(banded.screen, band, collected.sink(), collected.shiftSink()));
        EXPECT_EQ(collected.frame, target);
        // Where no copy is expected the pixels alone are checked; how the bands deliver them is
        // left open.
        if (!shiftCase.copied)
            continue;
        const auto& [source, offset] = collected.shifts.front();
        // The destination of the copy and the fill of what it uncovered must together be the
        // painted region, in which the whole rendering would have painted too.
        EXPECT_EQ(bands.paintedRegion(), source.translated(offset).united(collected.filled));
        for (const QRegion& area : collected.areas)
            EXPECT_TRUE(area.isEmpty()) << "nothing but the uncovered strip's fill besides the copy";
    }
}

void moveBy(View& view, double x, double y)
{
    // Moves the frame's origin and leaves its size. Whole steps keep the view on the pixel grid, a
    // step of 0.5 takes it off.
    view.setFrameOrigin({view.frame().minX() + x, view.frame().minY() + y});
}

// Inside a glyph in one colour a move by a pixel changes nothing: the copy passes it by.
TEST_F(QtViewRendererTest, ADriftStepCopiesTheTilesAroundAGlyphsEdgesAndPassesItsInside)
{
    const auto makeDisc = [](View& screen) {
        screen.setLayerBackgroundColor(Color {0, 0, 0.3, 1});
        return screen.addSubview(std::make_unique<DrawingView>(Rect {60, 40, 120, 120}, [](Painter& painter) {
            // Radius 30 stroked 60 wide gives a solid disc of radius 60, which fills the view: x
            // 60 to 180 and, in image rows, 40 to 160.
            painter.strokeEllipse({30, 30, 60, 60}, 60, Color::white());
        }));
    };
    View whole {{0, 0, 300, 200}};
    View banded {{0, 0, 300, 200}};
    View* wholeDisc = makeDisc(whole);
    View* bandedDisc = makeDisc(banded);
    QtViewRenderer bands(fonts);
    QImage band(300, 64, QImage::Format_ARGB32_Premultiplied);
    BandCollector collected(QSize(300, 200));
    ASSERT_TRUE(renderer.render(whole, target));
    ASSERT_TRUE(bands.renderInBands(banded, band, collected.sink(), collected.shiftSink()));

    moveBy(*wholeDisc, 1, 0);
    moveBy(*bandedDisc, 1, 0);
    ASSERT_TRUE(renderer.render(whole, target));
    ASSERT_TRUE(bands.renderInBands(banded, band, collected.sink(), collected.shiftSink()));
    EXPECT_EQ(collected.frame, target);
    ASSERT_EQ(collected.shifts.size(), 1u);
    const auto& [source, offset] = collected.shifts.front();
    // The region after the move. The disc's centre is now at x = 121 on row 100, its left edge at
    // x = 61 and its top edge at row 40, so the points checked lie in the middle and just within
    // two edges.
    const QRegion copied = source.translated(offset);
    EXPECT_FALSE(copied.contains(QPoint(121, 100))) << "the middle of the disc";
    EXPECT_TRUE(copied.contains(QPoint(62, 100))) << "its left edge";
    EXPECT_TRUE(copied.contains(QPoint(121, 41))) << "its top edge";
}

// A copy is expected where the moved views shift by one common whole offset and nothing else
// changes in their box. The first case moves x by 1, -2 and 1, and y by 1 at each step. The others
// break the condition by a view that stays, different directions, a fade or a fraction. The last
// ring goes from x 100 to 190, 280 and 370, so it crosses the right edge at 300 and then leaves
// the screen.
INSTANTIATE_TEST_SUITE_P(Moves, QtViewRendererShifts,
    testing::Values(ShiftCase {"everythingMovesAlike",
                        [](SinkScene& scene, int step) {
                            for (View* view : {scene.bar, scene.disc, scene.ring, scene.twoColours})
                                moveBy(*view, step % 2 ? 1 : -2, 1);
                        },
                        true},
        ShiftCase {"aRingMovesAlone", [](SinkScene& scene, int) { moveBy(*scene.ring, 0, -1); }, true},
        ShiftCase {"theBarAndTheRingMovePastTheDrawingThatStays",
            [](SinkScene& scene, int) {
                moveBy(*scene.bar, 1, 0);
                moveBy(*scene.ring, 1, 0);
            },
            false},
        ShiftCase {"theBarAndTheRingMoveApart",
            [](SinkScene& scene, int) {
                moveBy(*scene.bar, -1, 0);
                moveBy(*scene.ring, 1, 0);
            },
            false},
        ShiftCase {"theRingMovesAndTheDrawingFades",
            [](SinkScene& scene, int step) {
                moveBy(*scene.ring, 1, 0);
                scene.twoColours->setAlpha(1 - 0.2 * step);
            },
            false},
        ShiftCase {"theBarMovesByAFraction", [](SinkScene& scene, int) { moveBy(*scene.bar, 0.5, 0); }, false},
        ShiftCase {"theRingMovesOffTheScreen", [](SinkScene& scene, int) { moveBy(*scene.ring, 90, 0); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
