/*
 * Draws the small preview picture into a painter that records its calls, and checks the digits,
 * the degree ring and the minus bar by position and colour. The picture is a fixed 180 × 100
 * whatever the size of the view. It reads the weather and the settings when it is drawn, so the
 * tests change them after building the view and before drawing. The live cells take no part in it.
 */
#include "VeskViewHarness.h"

#include "saver/look/TemperatureColor.h"
#include "support/RecordingPainter.h"

namespace vesk {
namespace {

class PreviewTest : public test::VeskViewHarness {
protected:
    test::RecordingPainter drawPreview()
    {
        test::RecordingPainter painter;
        view->drawPreview(painter);
        return painter;
    }

    // Joins the pieces in the order they were drawn. A minus sign is a filled bar and not text, so
    // it does not appear here.
    std::string drawnText(const test::RecordingPainter& painter)
    {
        std::string text;
        for (const auto& call : painter.texts)
            text += call.text;
        return text;
    }
};

// 22 °C where the unit is Celsius, as in this metric fixture.
TEST_F(PreviewTest, WithoutAValueItShowsAMildDayWithItsRing)
{
    makeView({0, 0, 1920, 1080}, true);
    const std::vector<DigitView*> liveCells = view->digitViews();
    const auto painter = drawPreview();
    ASSERT_FALSE(painter.fills.empty());
    EXPECT_EQ(painter.fills[0].rect, (Rect {0, 0, 180, 100}));
    EXPECT_EQ(painter.fills[0].color, Color::black());
    EXPECT_EQ(drawnText(painter), "22");

    // At 56: cells 38.08 wide and 70.56 high, centred; the baseline 30.4 up.
    const double s = 56;
    // The two cells take 76.16 of the 180, so the first begins at 51.92 and its centre is 19.04
    // further on. A glyph is 0.6 s wide, so its origin lies 0.3 s left of that centre, at 54.16.
    ASSERT_EQ(painter.texts.size(), 2u);
    EXPECT_EQ(painter.texts[0].font.pixelSize, s);
    EXPECT_NEAR(painter.texts[0].origin.x, 51.92 + 19.04 - 0.3 * s, 1e-9);
    EXPECT_NEAR(painter.texts[0].origin.y, 30.4 - 0.2 * s, 1e-9);
    EXPECT_EQ(painter.texts[0].color, Color::white());

    ASSERT_EQ(painter.ellipses.size(), 1u);
    const auto& ring = painter.ellipses[0];
    // 0.7 s is the height of the ink, and the ring takes 0.22 of it: 8.624 across.
    const double diameter = 0.22 * 0.7 * s;
    EXPECT_NEAR(ring.rect.width(), diameter, 1e-9);
    EXPECT_NEAR(ring.rect.minX(), 90 + 19.04 + 0.25 * s + 0.35 * diameter, 1e-9);
    EXPECT_NEAR(ring.rect.midY(), 30.4 + 0.7 * s, 1e-9) << "centred on the top of the ink";
    EXPECT_DOUBLE_EQ(ring.lineWidth, 1.5);
    EXPECT_EQ(view->digitViews(), liveCells) << "the live display is untouched";
}

TEST_F(PreviewTest, WithoutAValueInFahrenheitItShowsSeventyTwo)
{
    makeView({0, 0, 1920, 1080}, true);
    // The settings are reached through the view, so they can be changed only after makeView.
    ASSERT_TRUE(settings().setBool(key::autoUnit, false));
    ASSERT_TRUE(settings().setBool(key::useFahrenheit, true));

    EXPECT_EQ(drawnText(drawPreview()), "72");
}

TEST_F(PreviewTest, ColourByTemperatureWithoutARawValueUsesSeventyTwoFahrenheit)
{
    makeView({0, 0, 1920, 1080}, true);
    ASSERT_TRUE(settings().setBool(key::colorByTemperature, true));
    const auto painter = drawPreview();
    const Color expected = temperatureColor(72.0);
    // Pins the colour to a number, so the test does not merely compare the colour function with
    // itself.
    EXPECT_NEAR(expected.green, 0.728, 1e-9);
    EXPECT_EQ(painter.texts[0].color, expected);
    EXPECT_EQ(painter.ellipses[0].color, expected);
}

TEST_F(PreviewTest, ANegativeValueHasABarInItsSlot)
{
    makeView({0, 0, 1920, 1080}, true);
    view->weather().currentTemperature = -5;
    ASSERT_TRUE(settings().setString(key::fontColor, "#FFFFA600"));
    const auto painter = drawPreview();
    EXPECT_EQ(drawnText(painter), "5");
    // The first fill is the background, the second the bar.
    ASSERT_EQ(painter.fills.size(), 2u);
    const double s = 56;
    const double slot = 0.6 * s + 0.08 * s;
    // The bar's slot is as wide as a digit cell, 38.08, so the pair is centred like two digits: it
    // begins at 51.92, and the middle of the bar is at 70.96.
    const double x0 = (180 - (0.68 * s + slot)) / 2;
    const Rect bar = painter.fills[1].rect;
    EXPECT_NEAR(bar.midX(), x0 + slot / 2, 1e-9);
    EXPECT_NEAR(bar.width(), 0.4 * s, 1e-9);
    EXPECT_NEAR(bar.height(), 0.04 * s, 1e-9);
    EXPECT_EQ(painter.fills[1].color.toHex(), "#FFFFA600");
}

TEST_F(PreviewTest, TheClockModeStillShowsTheTemperature)
{
    makeView({0, 0, 1920, 1080}, true);
    ASSERT_TRUE(settings().setString(key::displayMode, "clock"));
    view->weather().currentTemperature = 104;
    EXPECT_EQ(drawnText(drawPreview()), "104");
}

}  // namespace
}  // namespace vesk
