/*
 * Checks how stored colour and font settings reach the views on screen. Most checks follow one
 * order: build the views, write the settings, call updateColors(), then read the colours back from
 * cells, ring, extra view or period label. Colouring by temperature replaces the font colour as
 * long as a raw temperature is known.
 */
#include "VeskViewHarness.h"

namespace vesk {
namespace {

class ColorsTest : public test::VeskViewHarness {};

constexpr Color amber {1.0, 0.65, 0.0, 1.0};

// Computed channels are compared with a tolerance; alpha is left out.
void expectNear(const Color& actual, const Color& expected)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-9);
    EXPECT_NEAR(actual.green, expected.green, 1e-9);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-9);
}

TEST_F(ColorsTest, AppliesTheStoredColoursAndFontToEveryViewOnScreen)
{
    makeView({0, 0, 1920, 1080});
    showTemperature(-12);
    // The stored name is "Gotham", but the family made available is "Roboto", and that is the name
    // the cells must end up with.
    backend.addFamily("Roboto");
    ASSERT_TRUE(settings().setString(key::bgColor, "#FF0A1628"));
    ASSERT_TRUE(settings().setString(key::fontColor, amber.toHex()));
    ASSERT_TRUE(settings().setString(key::fontName, "Gotham"));
    view->updateColors();

    for (const DigitView* cell : view->digitViews()) {
        EXPECT_EQ(cell->bgColor().toHex(), "#FF0A1628");
        EXPECT_EQ(cell->fontColor().toHex(), amber.toHex());
        EXPECT_EQ(cell->fontName(), "Roboto");
    }
    // The font colour arrives in a different property per view: text colour in the cells, layer
    // background here, stroke in the ring.
    EXPECT_EQ(view->extraContentViews()[0]->layerBackgroundColor()->toHex(), amber.toHex());
    EXPECT_EQ(view->degreeView()->strokeColor().toHex(), amber.toHex());
    EXPECT_EQ(view->degreeView()->bgColor().toHex(), "#FF0A1628");
    EXPECT_TRUE(view->needsDisplay());
}

TEST_F(ColorsTest, ColourByTemperatureFollowsTheRawValueInFahrenheit)
{
    makeView({0, 0, 1920, 1080});
    ASSERT_TRUE(settings().setBool(key::colorByTemperature, true));
    ASSERT_TRUE(settings().setBool(key::autoUnit, false));
    // Celsius is displayed, so the colour has to come from a conversion and not from the shown
    // number: 25 × 9 / 5 + 32 = 77.
    ASSERT_TRUE(settings().setBool(key::useFahrenheit, false));
    showTemperature(25, 25.0);
    view->updateColors();
    // 25 °C is 77 °F.
    expectNear(view->digitViews()[0]->fontColor(), {1, 0.648, 0.12, 1});
    expectNear(view->degreeView()->strokeColor(), {1, 0.648, 0.12, 1});

    // Makes new cells without another updateColors(); they must take the temperature's colour when
    // they are created.
    view->setupDigitViews(2);
    expectNear(view->digitViews()[0]->fontColor(), {1, 0.648, 0.12, 1});
}

TEST_F(ColorsTest, WithoutARawValueTheFontColourStands)
{
    makeView({0, 0, 1920, 1080});
    ASSERT_TRUE(settings().setBool(key::colorByTemperature, true));
    ASSERT_TRUE(settings().setString(key::fontColor, amber.toHex()));
    // No temperature has been shown, so the cells are made directly to have something to colour.
    view->setupDigitViews(2);
    view->updateColors();
    EXPECT_EQ(view->digitViews()[0]->fontColor().toHex(), amber.toHex());
}

TEST_F(ColorsTest, TheClocksCellsAndPeriodLabelAreColouredToo)
{
    makeView({0, 0, 1920, 1080});
    setTimeOfDay(9, 30);
    view->displayClock();
    // Written after the clock is on screen, so the amber can reach the existing cells and label
    // only through updateColors().
    ASSERT_TRUE(settings().setString(key::fontColor, amber.toHex()));
    view->updateColors();
    for (const DigitView* cell : view->digitViews())
        EXPECT_EQ(cell->fontColor().toHex(), amber.toHex());
    EXPECT_EQ(view->clockPeriodLabel()->textColor().toHex(), amber.toHex());
}

}  // namespace
}  // namespace vesk
