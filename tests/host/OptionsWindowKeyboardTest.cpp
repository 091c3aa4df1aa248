// The options window used by keyboard alone: Tab goes down the window, Return in the city field
// applies the city, Return elsewhere and Escape press "Done".
#include "OptionsWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

// Sends key events to the shown options window and reads back where the focus is, whether the
// window is still open and what its controls hold. SetUp lets the fixture build and show the
// window first and then activates it. The tests find a control, give it the focus and call press,
// which returns only once the events are handled, so results are checked on the next line without
// running an event loop.
class OptionsWindowKeyboardTest : public test::OptionsWindowFixture {
protected:
    void SetUp() override
    {
        OptionsWindowFixture::SetUp();
        window->activateWindow();
    }

    // Delivered as the windowing system would: to the focused control, then up to the window
    // if the control leaves it.
    void press(QWidget& target, Qt::Key key) const
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&target, &up);
    }

    [[nodiscard]] QLineEdit& cityField() const
    {
        auto* field = window->findChild<QLineEdit*>();
        EXPECT_NE(field, nullptr);
        return *field;
    }

    [[nodiscard]] QCheckBox& checkBoxNamed(const QString& name) const
    {
        for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
            if (box->accessibleName() == name)
                return *box;
        }
        // A reference must be returned, so a missing name is recorded as a failure and the test
        // goes on with the first check box found.
        ADD_FAILURE() << name.toStdString();
        return *window->findChild<QCheckBox*>();
    }
};

TEST_F(OptionsWindowKeyboardTest, TabVisitsTheControlsFromTopToBottom)
{
    std::vector<QWidget*> visited;
    QWidget* first = window->findChild<QComboBox*>();
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    // Follows the focus until it returns to the first control; the limit of 40 ends the loop if
    // Tab gets stuck or never comes back round.
    for (QWidget* focused = first; focused && visited.size() < 40; focused = window->focusWidget()) {
        if (!visited.empty() && focused == visited.front())
            break;
        visited.push_back(focused);
        press(*focused, Qt::Key_Tab);
    }
    ASSERT_GT(visited.size(), 10u);
    EXPECT_EQ(visited.back(), static_cast<QWidget*>(window->doneButton())) << "Tab does not end at Done";
    for (std::size_t i = 1; i < visited.size(); ++i) {
        const QRect before = placeInWindow(*visited[i - 1]);
        const QRect now = placeInWindow(*visited[i]);
        // Rows are told by overlapping heights, not equal tops: spans 100 to 123 and 98 to 125
        // overlap, so the second control must lie further right. Without overlap it must start
        // lower.
        const bool sameRow = now.top() < before.bottom() && before.top() < now.bottom();
        EXPECT_TRUE(sameRow ? now.left() > before.left() : now.top() > before.top())
            << visited[i]->accessibleName().toStdString() << " comes before " << visited[i - 1]->accessibleName().toStdString()
            << " on the window";
    }
}

TEST_F(OptionsWindowKeyboardTest, ReturnInTheCityFieldAppliesTheCityAndKeepsTheWindowOpen)
{
    QLineEdit& field = cityField();
    field.setFocus();
    field.setText(QStringLiteral("59.91, 10.75"));
    press(field, Qt::Key_Return);
    EXPECT_TRUE(windowIsOpen());
    // The label is looked up straight after the key press, so the status has to change while
    // Return is being handled.
    EXPECT_NE(labelWithText(QStringLiteral("Weather for 59.91, 10.75")), nullptr);
}

struct EndingKey {
    const char* name;
    Qt::Key key;
};

class KeyThatPressesDone : public OptionsWindowKeyboardTest, public testing::WithParamInterface<EndingKey> {};

TEST_P(KeyThatPressesDone, OnACheckBoxEndsTheWindow)
{
    QCheckBox& box = checkBoxNamed(QStringLiteral("24-Hour Clock"));
    box.setFocus();
    const bool wasOn = box.isChecked();
    press(box, GetParam().key);
    EXPECT_FALSE(windowIsOpen());
    // The key must reach the window without toggling the box on its way.
    EXPECT_EQ(box.isChecked(), wasOn);
}

TEST_P(KeyThatPressesDone, InTheCityFieldEndsTheWindowOnlyIfItIsEscape)
{
    QLineEdit& field = cityField();
    field.setFocus();
    press(field, GetParam().key);
    // With Return or Enter the right side is true, so the window must stay open; with Escape it is
    // false.
    EXPECT_EQ(windowIsOpen(), GetParam().key != Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyThatPressesDone,
    testing::Values(
        EndingKey {"returnKey", Qt::Key_Return}, EndingKey {"enterKey", Qt::Key_Enter}, EndingKey {"escape", Qt::Key_Escape}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
