// How the options window and the dialogs it opens look and read: the interface font's weights,
// the dark palette of its dialogs, the colour wells' names and a long text in the city field.
#include "OptionsWindowFixture.h"

#include "platform/qt/widgets/QtAlertDialog.h"
#include "platform/qt/widgets/QtColorWell.h"
#include "platform/qt/widgets/QtTextField.h"
#include "saver/settings/SettingsKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Reads fonts, palettes, accessible names and tooltips from the live widgets of the options
// window, and opens its colour dialog and an alert to compare them with it. Dialogs are looked up
// among the application's top-level widgets, which is a list shared by the whole process. TearDown
// therefore closes every other visible top-level widget, so that a dialog left open by one test is
// not found by the next.
class OptionsWindowLooksTest : public test::OptionsWindowFixture {
protected:
    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != window && top->isVisible())
                top->close();
        }
    }

    template<typename Dialog>
    [[nodiscard]] static Dialog* shownDialog()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // Hidden dialogs are passed over, so only one that is on the screen counts as opened.
            if (auto* dialog = dynamic_cast<Dialog*>(top); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Matches only the start of the name because the rest follows the colour: "Background: #000000
    // (black)" becomes "Background: #102030" once another colour is chosen.
    [[nodiscard]] QtColorWell* wellNamedFrom(const QString& start) const
    {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (auto* well = dynamic_cast<QtColorWell*>(widget); well && well->accessibleName().startsWith(start))
                return well;
        }
        return nullptr;
    }

    [[nodiscard]] QColor windowBackground() const { return window->palette().color(QPalette::Window); }
};

TEST_F(OptionsWindowLooksTest, TheInterfaceIsRegularWithABoldTitleAndSemiboldSectionTitles)
{
    const auto weightOf = [this](const QString& text) {
        const QLabel* label = labelWithText(text);
        EXPECT_NE(label, nullptr) << text.toStdString();
        // Thin is none of the weights expected below, so a missing label fails the comparison too
        // instead of dereferencing null.
        return label ? label->font().weight() : QFont::Thin;
    };
    EXPECT_EQ(weightOf(QStringLiteral("vesk°")), QFont::Bold);
    EXPECT_EQ(weightOf(QStringLiteral("DISPLAY")), QFont::DemiBold);
    EXPECT_EQ(weightOf(QStringLiteral("Display Mode:")), QFont::Normal);
    for (const QCheckBox* box : window->findChildren<QCheckBox*>())
        EXPECT_EQ(box->font().weight(), QFont::Normal) << box->accessibleName().toStdString();
}

TEST_F(OptionsWindowLooksTest, ColourWellsAreNamedByTheirLabelAndColour)
{
    ASSERT_NE(wellNamedFrom(QStringLiteral("Background:")), nullptr);
    // The settings domain belongs to the test alone, so these are the colours a user starts with.
    EXPECT_EQ(wellNamedFrom(QStringLiteral("Background:"))->accessibleName(), QStringLiteral("Background: #000000 (black)"));
    ASSERT_NE(wellNamedFrom(QStringLiteral("Font Color:")), nullptr);
    EXPECT_EQ(wellNamedFrom(QStringLiteral("Font Color:"))->accessibleName(), QStringLiteral("Font Color: #FFFFFF (white)"));
}

TEST_F(OptionsWindowLooksTest, TheColourDialogIsTitledAfterItsWellInTheWindowsPaletteAndStoresTheChoice)
{
    QtColorWell* well = wellNamedFrom(QStringLiteral("Background:"));
    ASSERT_NE(well, nullptr);
    // The click has to return with the dialog still open; a dialog that ran its own event loop
    // here would hold the test up before it could be found.
    well->click();
    auto* dialog = shownDialog<QColorDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Background Color"));
    EXPECT_EQ(dialog->palette().color(QPalette::Window), windowBackground());

    dialog->setCurrentColor(QColor(0x10, 0x20, 0x30));
    dialog->accept();

    // Black and white carry a word after their hex value, while this colour is named by the value
    // alone.
    EXPECT_EQ(well->accessibleName(), QStringLiteral("Background: #102030"));
    const Color stored = view->settings().colorPref(key::bgColor);
    // One step of an 8-bit channel is 1/255, about 0.0039, so a tolerance of 0.001 rejects even
    // the neighbouring level. Red (16/255, about 0.063) and blue (48/255, about 0.188) differ, so
    // swapped channels would fail as well.
    EXPECT_NEAR(stored.red, 0x10 / 255.0, 1e-3);
    EXPECT_NEAR(stored.blue, 0x30 / 255.0, 1e-3);
}

TEST_F(OptionsWindowLooksTest, AnAlertOfTheWindowHasItsDarkPalette)
{
    Alert question;
    question.message = "A question";
    question.buttons = {"OK"};
    // The callback does nothing because no button is pressed; the alert stays open until TearDown
    // closes it.
    window->showAlert(question, [](std::size_t) {});
    const auto* alert = shownDialog<QtAlertDialog>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->palette().color(QPalette::Window), windowBackground());
    EXPECT_EQ(alert->palette().color(QPalette::WindowText), window->palette().color(QPalette::WindowText));
}

TEST_F(OptionsWindowLooksTest, ALongPlaceShowsFromItsStartWithTheWholeTextAsTooltip)
{
    auto* field = window->findChild<QtTextField*>();
    ASSERT_NE(field, nullptr);
    const std::string longPlace = "Llanfairpwllgwyngyll, Isle of Anglesey, Wales, United Kingdom";
    field->setText(longPlace);
    // A line edit normally leaves its cursor at the end of a text set by code, which scrolls a
    // long one to its tail; position 0 keeps the start in view.
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_EQ(field->toolTip().toStdString(), longPlace);

    // A text that fits must also clear the tooltip left by the long one.
    field->setText("Oslo");
    EXPECT_TRUE(field->toolTip().isEmpty());
}

}  // namespace
}  // namespace vesk
