/*
 * Lays out real saver views, paints them with the Qt renderer and measures where the ink lands, so
 * that layout is judged by pixels and not only by frames. A test usually picks a font, builds a
 * view on a black screen, gives it a temperature or a time, and renders; the picture is saved as a
 * PNG and returned as an ink reader. View frames and ink boxes share coordinates with y pointing
 * up, so a frame can serve directly as the area to search. The preview is the exception: it is
 * drawn straight into a small offscreen image.
 */
#include "saver/rendering/PictureInk.h"
#include "saver/rendering/RenderingWorld.h"

#include "platform/qt/render/OffscreenImage.h"
#include "platform/qt/render/QtFontBackend.h"
#include "platform/qt/render/QtViewRenderer.h"
#include "saver/look/FontResolver.h"
#include "saver/look/TemperatureColor.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/view/VeskView.h"
#include "support/BundledFonts.h"
#include "support/LookPictures.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ctime>

namespace vesk {
namespace {

// Makes text fit for a file name or a test name: "1.05 pm in Roboto" becomes "1_05_pm_in_Roboto".
// The hyphen stays, so the pictures of -7 and 7 would not share a name.
std::string pictureName(std::string text)
{
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes beyond ASCII.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '-'; }, '_');
    return text;
}

class RenderedLook : public testing::Test, protected test::RenderingWorld {
protected:
    RenderedLook()
    {
        // A fixed measurement system keeps the pictures independent of the one set on the machine.
        services.measurementSystem = [] { return MeasurementSystem::US; };
    }

    // Stores the family for the views built afterwards. Called from SetUp, a skip or a failed
    // assertion here keeps the test body from running.
    void useFont(const std::string& family)
    {
        const bool bundled = std::find(FontResolver::bundledFamilies.begin(), FontResolver::bundledFamilies.end(), family)
            != FontResolver::bundledFamilies.end();
        if (bundled && !test::bundledFontsWereBuilt())
            GTEST_SKIP() << test::noBundledFontsMessage;
        // A family that cannot be used resolves to another name; without this check the
        // measurements would pass or fail for the wrong font.
        ASSERT_EQ(FontResolver::resolveName(fonts, family), family) << "the picture would show another font";
        ASSERT_TRUE(domain.defaults().setString(key::fontName, family));
    }

    // Replaces the screen and with it the earlier view, which the old screen owned. Copy frames
    // and render pictures before calling this a second time, since pointers and references into
    // the earlier view dangle afterwards.
    VeskView& makeView(const Rect& frame, bool isPreview = false)
    {
        screen = std::make_unique<View>(frame);
        screen->setLayerBackgroundColor(Color::black());
        view = screen->addSubview(std::make_unique<VeskView>(frame, isPreview, services));
        // The content as the frame loop shows it once faded in.
        view->contentHost().setHidden(false);
        view->contentHost().setAlpha(1);
        return *view;
    }

    // Does a full layout: the value is stored first, then cells are set up for the displayed digit
    // count, and only then are they filled.
    void show(std::int64_t value)
    {
        view->weather().currentTemperature = static_cast<int>(value);
        view->weather().currentTemperatureRaw = static_cast<double>(value);
        view->setupDigitViews(view->displayedDigitCount());
        view->displayTemperature(value);
    }

    // A new value for a view that is laid out already, as a live answer after a cached one.
    void change(std::int64_t value)
    {
        // setupDigitViews() is left out here, so any move of the ring has to come from
        // displayTemperature() itself. The new value should need as many cells as the old one.
        view->weather().currentTemperature = static_cast<int>(value);
        view->weather().currentTemperatureRaw = static_cast<double>(value);
        view->displayTemperature(value);
    }

    void showClockAt(double secondsIntoTheDay)
    {
        const test::ScopedEnvironment utc("TZ", "UTC");
        tzset();
        // The base is a multiple of 86,400 s, so it is midnight UTC and the argument reads as time
        // of day: 12 * 3600 shows 12:00. The TZ variable above keeps the local zone from shifting
        // it.
        clock.set(1'699'920'000.0 + secondsIntoTheDay);
        view->displayClock();
        tzset();
    }

    // Renders the screen, keeps the picture under test-output/look, and reads its ink.
    test::PictureInk render(const std::string& name, const Color& ink = Color::white())
    {
        // The checks below are EXPECTs because a fatal assertion needs a function that returns
        // void.
        QImage picture;
        EXPECT_TRUE(renderer.render(*screen, picture));
        EXPECT_EQ(writePng(picture, test::lookPicturePath(pictureName(name))), std::error_code());
        return {picture, ink};
    }

    QtViewRenderer renderer {fontBackend()};
    std::unique_ptr<View> screen;
    // Not owned: it points into the tree under `screen` and is null until makeView() runs.
    VeskView* view = nullptr;
};

class RenderedLookInFont : public RenderedLook, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { useFont(GetParam()); }
};

TEST_P(RenderedLookInFont, TheInkOfEightyEightIsCentredAndRaisedALittle)
{
    makeView({0, 0, 1920, 1080});
    show(88);
    // Without the ring, the box around all ink is the box of the two digits alone.
    view->degreeView()->setHidden(true);
    const auto ink = render(std::string("88 in ") + GetParam()).box();
    ASSERT_TRUE(ink.has_value());
    EXPECT_NEAR(ink->midX(), 960, 1.5);
    // With y up, the raise is added: 0.0034 * 1080 is about 3.7, so the ink's middle is expected
    // near 543.7.
    EXPECT_NEAR(ink->midY(), 540 + 0.0034 * 1080, 1.5);
}

TEST_P(RenderedLookInFont, AOneAndAnEightShareTheirCentreLineAndBaseline)
{
    makeView({0, 0, 1920, 1080});
    show(18);
    const auto picture = render(std::string("18 in ") + GetParam());
    const auto& cells = view->digitViews();
    ASSERT_EQ(cells.size(), 2u);
    const auto one = picture.boxIn(cells[0]->frame());
    // The area ends where the ring's frame begins, not at the cell's right edge, so that ink of
    // the ring is not taken for part of the eight.
    const auto eight = picture.boxIn({cells[1]->frame().minX(), cells[1]->frame().minY(),
        view->degreeView()->frame().minX() - cells[1]->frame().minX(), cells[1]->frame().height()});
    ASSERT_TRUE(one && eight);
    EXPECT_NEAR(one->midX() - cells[0]->frame().midX(), 0, 1.5);
    EXPECT_NEAR(eight->midX() - cells[1]->frame().midX(), 0, 1.5);
    // Round shapes reach a little below the baseline; flat ones stop on it.
    EXPECT_NEAR(one->minY(), eight->minY(), 0.02 * cells[0]->fontSize());
}

TEST_P(RenderedLookInFont, TheRingIsCentredOnTheTopOfTheDigits)
{
    makeView({0, 0, 1920, 1080});
    show(23);
    const auto picture = render(std::string("23 in ") + GetParam());
    const Rect ringFrame = view->degreeView()->frame();
    const auto ring = picture.boxIn(ringFrame);
    const Rect firstCell = view->digitViews()[0]->frame();
    // Full height and everything left of the ring: glyphs that reach out of their cells are still
    // measured whole.
    const auto digits = picture.boxIn({firstCell.minX(), 0, ringFrame.minX() - firstCell.minX(), 1080});
    ASSERT_TRUE(ring && digits);
    // Round tops overshoot the flat ones a little.
    EXPECT_NEAR(ring->midY(), digits->maxY(), 0.02 * view->digitViews()[0]->fontSize());
    EXPECT_GT(ring->minX(), digits->maxX()) << "the ring stands clear of the digits";
}

TEST_P(RenderedLookInFont, TheMinusIsASolidBar)
{
    makeView({0, 0, 1920, 1080});
    show(-7);
    const auto picture = render(std::string("-7 in ") + GetParam());
    // The minus is a view of its own laid over the first cell. Comparing the slot's ink with the
    // bar's frame also shows that the cell draws no glyph beyond the bar.
    ASSERT_EQ(view->extraContentViews().size(), 1u);
    const Rect bar = view->extraContentViews()[0]->frame();
    const Rect slot = view->digitViews()[0]->frame();
    const auto inSlot = picture.boxIn(slot);
    ASSERT_TRUE(inSlot.has_value());
    EXPECT_NEAR(inSlot->minX(), bar.minX(), 1.5);
    EXPECT_NEAR(inSlot->maxX(), bar.maxX(), 1.5);
    EXPECT_NEAR(inSlot->minY(), bar.minY(), 1.5);
    EXPECT_NEAR(inSlot->maxY(), bar.maxY(), 1.5);
    // One pixel is taken off each side, so that partly covered edge pixels do not lower the share.
    EXPECT_GT(picture.coverage({bar.minX() + 1, bar.minY() + 1, bar.width() - 2, bar.height() - 2}), 0.99);
}

TEST_P(RenderedLookInFont, TheClocksPeriodLabelStandsOnTheBottomOfTheDigits)
{
    makeView({0, 0, 1920, 1080});
    // Midnight UTC plus 13 h 5 min, which the twelve-hour clock shows as 1.05 pm.
    clock.set(1'699'920'000.0 + 13 * 3600 + 5 * 60);
    const test::ScopedEnvironment utc("TZ", "UTC");
    tzset();
    view->displayClock();
    const auto picture = render(std::string("1.05 pm in ") + GetParam());
    tzset();
    ASSERT_NE(view->clockPeriodLabel(), nullptr);
    const Rect labelFrame = view->clockPeriodLabel()->frame();
    const Rect lastCell = view->digitViews().back()->frame();
    const Rect firstCell = view->digitViews().front()->frame();
    const auto label = picture.boxIn(labelFrame);
    const auto digits = picture.boxIn({firstCell.minX(), 0, lastCell.maxX() - firstCell.minX(), 1080});
    ASSERT_TRUE(label && digits);
    // The "p" reaches below its baseline; its lowest ink is level with the digits' lowest.
    EXPECT_NEAR(label->minY(), digits->minY(), 0.02 * lastCell.height());
    EXPECT_GT(label->minX(), digits->maxX());
}

// The names go through pictureName() because GoogleTest does not accept the space in "SF Mono".
INSTANTIATE_TEST_SUITE_P(Fonts, RenderedLookInFont, testing::Values("SF Mono", "Roboto", "Lobster", "Audiowide"),
    [](const testing::TestParamInfo<const char*>& info) { return pictureName(info.param); });

// One step from a first to a second value in a family; `name` becomes the test's name, so it holds
// letters and digits only.
struct ValueChange {
    const char* name;
    const char* family;
    std::int64_t first;
    std::int64_t second;
};

class RenderedValueChange : public RenderedLook, public testing::WithParamInterface<ValueChange> {};

// The ring hangs on the last digit's ink: a value of as many cells must put it where a fresh
// layout of that value does, not where the previous digits left it.
TEST_P(RenderedValueChange, LooksLikeAFreshLayoutOfTheNewValue)
{
    useFont(GetParam().family);
    makeView({0, 0, 1920, 1080});
    show(GetParam().first);
    change(GetParam().second);
    const std::string name
        = std::to_string(GetParam().first) + " then " + std::to_string(GetParam().second) + " in " + GetParam().family;
    const auto changed = render(name);
    // Copied by value, because the next makeView() destroys the view it comes from.
    const Rect changedRing = view->degreeView()->frame();

    makeView({0, 0, 1920, 1080});
    show(GetParam().second);
    const auto fresh = render(std::to_string(GetParam().second) + " in " + GetParam().family);
    const auto ringAfterChange = changed.boxIn(changedRing);
    const auto freshRing = fresh.boxIn(view->degreeView()->frame());
    ASSERT_TRUE(ringAfterChange && freshRing);
    EXPECT_NEAR(ringAfterChange->minX(), freshRing->minX(), 1);
    EXPECT_NEAR(ringAfterChange->minY(), freshRing->minY(), 1);
    // The box of the whole picture covers the digits and the sign too, so a line shifted sideways
    // is caught even if the ring alone fits.
    const auto changedInk = changed.box();
    const auto freshInk = fresh.box();
    ASSERT_TRUE(changedInk && freshInk);
    EXPECT_NEAR(changedInk->minX(), freshInk->minX(), 1);
    EXPECT_NEAR(changedInk->maxX(), freshInk->maxX(), 1);
}

// Each pair keeps its sign and number of digits and changes only the last digit, from a 1 to an 8
// or the like, whose ink differs in shape.
INSTANTIATE_TEST_SUITE_P(Values, RenderedValueChange,
    testing::Values(ValueChange {"Roboto21To28", "Roboto", 21, 28}, ValueChange {"Lobster11To18", "Lobster", 11, 18},
        ValueChange {"GreatVibes71To78", "Great Vibes", 71, 78}, ValueChange {"RobotoMinus12ToMinus17", "Roboto", -12, -17}),
    [](const testing::TestParamInfo<ValueChange>& info) { return std::string(info.param.name); });

// At noon "am" becomes "pm", which has ink of another width and depth: the label stands where a
// fresh layout of 12:00 puts it.
TEST_F(RenderedLook, ThePeriodLabelMovesWithTheTimeItShows)
{
    useFont("Roboto");
    makeView({0, 0, 1920, 1080});
    showClockAt(11 * 3600 + 59 * 60);
    // The same view goes from 11:59 to 12:00, so the label laid out for "am" has to be placed
    // again for "pm".
    showClockAt(12 * 3600);
    const auto changed = render("11.59 then 12.00 in Roboto");
    const auto labelAfterChange = changed.boxIn(view->clockPeriodLabel()->frame());

    makeView({0, 0, 1920, 1080});
    showClockAt(12 * 3600);
    const auto fresh = render("12.00 in Roboto");
    const auto freshLabel = fresh.boxIn(view->clockPeriodLabel()->frame());
    ASSERT_TRUE(labelAfterChange && freshLabel);
    EXPECT_NEAR(labelAfterChange->minX(), freshLabel->minX(), 1);
    EXPECT_NEAR(labelAfterChange->minY(), freshLabel->minY(), 1);
    EXPECT_NEAR(labelAfterChange->maxX(), freshLabel->maxX(), 1);
}

TEST_F(RenderedLook, EveryOfferedFamilyKeepsAThreeDigitLineInsideTheFrame)
{
    if (!test::bundledFontsWereBuilt())
        GTEST_SKIP() << test::noBundledFontsMessage;
    const auto& families = FontResolver::availableFamilies(fonts);
    EXPECT_GE(families.size(), 25u) << "the bundled families that can draw the display";
    for (const std::string& family : families) {
        ASSERT_TRUE(domain.defaults().setString(key::fontName, family));
        // A wide, low frame with a minus, three digits and the ring: the line has to fit the width
        // whatever the family's proportions.
        makeView({0, 0, 1280, 400});
        show(-104);
        const auto ink = render("-104 in " + family).box();
        ASSERT_TRUE(ink.has_value()) << family;
        // The ink has to stay between 25.6 and 1267.2 of the 1280 pixels.
        EXPECT_GE(ink->minX(), 0.02 * 1280) << family;
        EXPECT_LE(ink->maxX(), 0.99 * 1280) << family;
    }
}

TEST_F(RenderedLook, ThePreviewShowsSeventyTwoWithItsRingInTheColourOfSeventyTwoFahrenheit)
{
    makeView({0, 0, 1920, 1080}, true);
    // The settings are written after the view is built, so drawPreview() has to work with the
    // values in force when it draws.
    ASSERT_TRUE(domain.defaults().setBool(key::colorByTemperature, true));
    ASSERT_TRUE(domain.defaults().setBool(key::autoUnit, false));
    ASSERT_TRUE(domain.defaults().setBool(key::useFahrenheit, true));
    const Color expected = temperatureColor(72.0);
    const QImage picture
        = drawOffscreenImage(VeskView::previewSize, fontBackend(), [&](Painter& painter) { view->drawPreview(painter); });
    ASSERT_EQ(writePng(picture, test::lookPicturePath("preview-72")), std::error_code());
    EXPECT_EQ(picture.size(), QSize(180, 100));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));

    // The tolerance is much tighter than the default 0.35, so a neighbouring colour of the scale
    // is less likely to pass as the expected one.
    const test::PictureInk ink(picture, expected, 0.08);
    // Marks are split at columns without ink, so three of them also means that the two digits and
    // the ring do not touch or overlap sideways.
    const auto marks = ink.marks();
    ASSERT_EQ(marks.size(), 3u) << "a 7, a 2 and the ring";
    // The box around both digits: from the left of the 7 to the right of the 2, and from the lower
    // bottom to the higher top.
    const Rect digits {marks[0].minX(), std::min(marks[0].minY(), marks[1].minY()), marks[1].maxX() - marks[0].minX(),
        std::max(marks[0].maxY(), marks[1].maxY()) - std::min(marks[0].minY(), marks[1].minY())};
    // The image is 180 by 100, so its centre is at 90, 50.
    EXPECT_NEAR(digits.midX(), 90, 4);
    EXPECT_NEAR(digits.midY(), 50, 2);
    const Rect ring = marks[2];
    EXPECT_LT(ring.width(), digits.width() / 3);
    EXPECT_NEAR(ring.midY(), digits.maxY(), 2);
    // The ring is hollow.
    EXPECT_FALSE(ink.isInk(static_cast<int>(ring.midX()), static_cast<int>(ring.midY())));
}

}  // namespace
}  // namespace vesk
