/*
 * Draws into small offscreen pictures and checks where the ink lands. Each picture is measured by
 * the bounding rectangle of its covered pixels, turned back into view coordinates, so that it can
 * be compared with the rectangle given to the painter. One test compares whole images instead, to
 * show that recorded operations replay exactly.
 */
#include "platform/qt/render/QtPainter.h"

#include "platform/qt/render/OffscreenImage.h"
#include "platform/qt/render/QtFontBackend.h"
#include "support/GuiApplication.h"
#include "support/RecordingPainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vesk {
namespace {

constexpr double side = 120;

// The pixels at least half covered, as a rectangle in view coordinates (y up) of a picture
// `side` high; empty when there are none.
Rect inkOf(const QImage& image)
{
    // The edges start out crossed, so the first covered pixel sets all four, and right stays at -1
    // if there is none.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) < 128)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    // Image rows count downwards, so the lower edge of the last row becomes minY. A fill at y 5
    // with height 20 covers rows 95 to 114: 120 - 115 gives 5, and 115 - 95 gives 20.
    return {double(left), side - (bottom + 1), double(right + 1 - left), double(bottom + 1 - top)};
}

void expectNear(const Rect& actual, const Rect& expected, double tolerance)
{
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance);
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance);
    EXPECT_NEAR(actual.maxX(), expected.maxX(), tolerance);
    EXPECT_NEAR(actual.maxY(), expected.maxY(), tolerance);
}

class QtPainterTest : public testing::Test {
protected:
    QImage drawn(const std::function<void(Painter&)>& draw) const { return drawOffscreenImage({side, side}, fonts, draw); }

    // The order of these members matters: the application comes before the backend, and the
    // backend before the font, whose initialiser calls it.
    test::UsesGuiApplication gui;
    QtFontBackend fonts;
    Font font = fonts.systemMonospacedBold(40);
};

TEST_F(QtPainterTest, ADrawingRecordedAndReplayedPaintsTheSamePixels)
{
    const auto draw = [this](Painter& painter) {
        painter.fillRect({10, 10, 30, 20}, Color {1, 0, 0, 1});
        painter.drawText("8", {50, 20}, font, Color {0, 0, 1, 0.5});
        painter.strokeEllipse({20, 60, 50, 40}, 3, Color::white());
    };
    test::RecordingPainter recorded;
    draw(recorded);
    ASSERT_EQ(recorded.ops.size(), 3u);
    EXPECT_EQ(recorded.texts.size(), 1u);

    const QImage straight = drawn(draw);
    // Without this, two blank pictures would pass as equal.
    EXPECT_FALSE(inkOf(straight).isEmpty());
    EXPECT_EQ(drawn([&recorded](Painter& painter) {
        for (const PaintOp& op : recorded.ops)
            painter.paint(op);
    }),
        straight);
}

struct LandingCase {
    const char* name;
    PaintOp op;
    Rect ink;  // where it should leave ink, y up
};

class QtPainterLanding : public QtPainterTest, public testing::WithParamInterface<LandingCase> {};

TEST_P(QtPainterLanding, InkLandsWhereTheViewPutItWithYUp)
{
    const LandingCase& landing = GetParam();
    expectNear(inkOf(drawn([&landing](Painter& painter) { painter.paint(landing.op); })), landing.ink, 1);
}

// The ellipse's stroke of 4 reaches 2 beyond its outline on each side, so 20, 60, 50, 40 leaves
// ink in 18, 58, 54, 44.
INSTANTIATE_TEST_SUITE_P(Ops, QtPainterLanding,
    testing::Values(LandingCase {"aFillNearTheBottom", FillOp {{10, 5, 30, 20}, Color::white()}, {10, 5, 30, 20}},
        LandingCase {"aFillAtTheTop", FillOp {{0, 100, 120, 20}, Color::white()}, {0, 100, 120, 20}},
        LandingCase {
            "anEllipseWithItsStrokeCentredOnTheOutline", EllipseOp {{20, 60, 50, 40}, 4, Color::white()}, {18, 58, 54, 44}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtPainterTest, TextSitsOnABaselineADescenderAboveTheBottomOfItsLineBox)
{
    const Point origin {30, 20};
    const Rect ink = fonts.inkBounds(font, "H");
    // The origin is the bottom of the line box. The baseline lies the descender's absolute value
    // above it, and the ink bounds are measured from there.
    const double baseline = origin.y + std::abs(fonts.descender(font));
    expectNear(inkOf(drawn([&](Painter& painter) { painter.drawText("H", origin, font, Color::white()); })),
        {origin.x + ink.minX(), baseline + ink.minY(), ink.width(), ink.height()}, 1);
}

}  // namespace
}  // namespace vesk
