/*
 * Builds alerts with and without a text field and checks the dialog made from them: texts, button
 * order, focus and the answer. Some tests look at a dialog directly. Others run it modally through
 * the presenter, which blocks, so a zero timer set beforehand acts on the dialog from inside its
 * event loop.
 */
#include "platform/qt/widgets/QtAlertDialog.h"
#include "platform/qt/widgets/QtAlertPresenter.h"
#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace vesk {
namespace {

class QtAlertDialogTest : public ::testing::Test {
protected:
    test::UsesGuiApplication gui;

    static Alert cityQuestion()
    {
        return {
            .message = "Which city's weather should vesk show?",
            .informativeText = "Type a city.",
            .buttons = {"Use this city", "Skip"},
            .textField = Alert::TextField {.width = 260, .height = 24, .placeholder = "City name", .text = "Oslo"},
        };
    }

    static Alert question()
    {
        return {.message = "Put vesk° on every screen?",
            .informativeText = "This installs the vesk screensaver.",
            .buttons = {"Install", "Quit"},
            .textField = std::nullopt};
    }

    // Runs the alert modally and clicks the button once the modal loop is running.
    static Alert::Response answer(const Alert& alert, std::size_t button, const QString& typed = {})
    {
        // Must be set before runModal, which doesn't return until the dialog is answered. The
        // timer fires once the modal loop runs, and the click then ends that loop. Button and text
        // are captured by value.
        QTimer::singleShot(0, [button, typed] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* alertDialog = static_cast<QtAlertDialog*>(dialog);
            // A null string, the default, leaves the field's own text in place; an empty but
            // non-null one would clear it.
            if (alertDialog->textField() && !typed.isNull())
                alertDialog->textField()->setText(typed);
            alertDialog->buttons().at(button)->click();
        });
        return QtAlertPresenter().runModal(alert);
    }
};

TEST_F(QtAlertDialogTest, ShowsTheTextsAndTheButtonsInTheirOrderWithTheFirstAsDefault)
{
    QtAlertDialog dialog(question());

    std::vector<QString> texts;
    for (auto* button : dialog.buttons())
        texts.push_back(button->text());
    // The list follows the alert's order, not the order on screen: the first button is the default
    // one and stands rightmost.
    EXPECT_EQ(texts, (std::vector<QString> {"Install", "Quit"}));
    EXPECT_TRUE(dialog.buttons()[0]->isDefault());
    EXPECT_FALSE(dialog.buttons()[1]->isDefault());
    EXPECT_EQ(dialog.textField(), nullptr);

    std::vector<QString> labels;
    for (auto* label : dialog.findChildren<QLabel*>())
        labels.push_back(label->text());
    EXPECT_EQ(labels, (std::vector<QString> {"Put vesk° on every screen?", "This installs the vesk screensaver."}));
    EXPECT_TRUE(dialog.findChildren<QLabel*>()[0]->font().bold());
}

TEST_F(QtAlertDialogTest, TheDefaultButtonStandsRightmost)
{
    QtAlertDialog dialog(question());
    // The layout places the buttons when the dialog is shown; before that their positions say
    // nothing.
    dialog.show();

    EXPECT_GT(dialog.buttons()[0]->x(), dialog.buttons()[1]->x());
}

TEST_F(QtAlertDialogTest, TheCityFieldHasItsSizePlaceholderAndTextAndTheFocus)
{
    QtAlertDialog dialog(cityQuestion());
    dialog.show();

    auto* field = dialog.textField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->size(), QSize(260, 24));
    EXPECT_EQ(field->placeholderText(), "City name");
    EXPECT_EQ(field->text(), "Oslo");
    // This is the dialog's own focus child, so the check doesn't need the window to be active.
    EXPECT_EQ(dialog.focusWidget(), field);
}

TEST_F(QtAlertDialogTest, AnswersWithTheChosenButtonAndTheTypedText)
{
    const auto response = answer(cityQuestion(), 0, "  Bergen ");

    // The text comes back with its spaces, so trimming is left to the caller.
    EXPECT_EQ(response.button, 0u);
    EXPECT_EQ(response.text, "  Bergen ");
}

TEST_F(QtAlertDialogTest, AnswersWithTheSecondButton)
{
    EXPECT_EQ(answer(question(), 1).button, 1u);
}

TEST_F(QtAlertDialogTest, ReturnInTheFieldChoosesTheDefaultButton)
{
    QTimer::singleShot(0, [] {
        auto* dialog = static_cast<QtAlertDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Sent to the field, not to the button, so the key has to reach the default button through
        // the dialog. The event is delivered before sendEvent returns, so it can live on the
        // stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog->textField(), &press);
    });

    const auto response = QtAlertPresenter().runModal(cityQuestion());

    EXPECT_EQ(response.button, 0u);
    EXPECT_EQ(response.text, "Oslo");
}

TEST_F(QtAlertDialogTest, ClosingWithoutAButtonAnswersWithTheLastOne)
{
    QtAlertDialog dialog(question());

    dialog.reject();

    // Rejecting chooses no button, so the answer is the last index: 1 of two buttons.
    EXPECT_EQ(dialog.response().button, 1u);
}

}  // namespace
}  // namespace vesk
