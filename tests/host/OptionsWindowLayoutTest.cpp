// The options window as vesk-saver --options builds it, read from its widgets' geometry:
// every section and the footer are in the window and no text is cut off.
#include "OptionsWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Pixels of text ink (light on the dark background) inside `area`.
int lightPixelsIn(const QImage& picture, const QRect& area)
{
    const qreal ratio = picture.devicePixelRatio();
    const QRect pixels(area.topLeft() * ratio, area.size() * ratio);
    int light = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            light += qGray(picture.pixel(x, y)) > 110 ? 1 : 0;
    }
    return light;
}

using OptionsWindowLayoutTest = test::OptionsWindowFixture;

TEST_F(OptionsWindowLayoutTest, TheWindowIs460WideAndAtMost820High)
{
    EXPECT_EQ(window->QWidget::width(), 460);
    EXPECT_LE(window->height(), 820);
    EXPECT_EQ(window->windowTitle(), QString("vesk° Preferences"));
}

TEST_F(OptionsWindowLayoutTest, TheSectionHeadingsAndTheFooterLieInsideTheWindowTopToBottom)
{
    // The picture --options --snapshot writes.
    const QImage picture = window->grab().toImage();
    int below = 0;
    for (const char* text : {"DISPLAY", "WEATHER", "APPEARANCE",
             "Weather by MET Norway and the US National Weather Service. City search by OpenStreetMap."}) {
        const QLabel* label = labelWithText(QString::fromUtf8(text));
        ASSERT_NE(label, nullptr) << text;
        EXPECT_TRUE(label->isVisible()) << text;
        const QRect place = placeInWindow(*label);
        EXPECT_TRUE(window->rect().contains(place)) << text;
        EXPECT_GE(place.top(), below) << text << " is not below the one before";
        EXPECT_GT(lightPixelsIn(picture, place), 0) << text << " is not in the picture";
        below = place.bottom();
    }
    ASSERT_NE(window->doneButton(), nullptr);
    EXPECT_GT(placeInWindow(*window->doneButton()).top(), below);
    EXPECT_TRUE(window->rect().contains(placeInWindow(*window->doneButton())));
}

// A control is cut off when it reaches past the window or is given less room than its text needs.
TEST_F(OptionsWindowLayoutTest, NoControlIsCutOff)
{
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        const std::string name = widget->accessibleName().isEmpty() ? widget->metaObject()->className() : widget->accessibleName().toStdString();
        EXPECT_TRUE(window->rect().contains(placeInWindow(*widget))) << name;
        if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QPushButton*>(widget) || qobject_cast<const QComboBox*>(widget)) {
            EXPECT_GE(widget->width(), widget->sizeHint().width()) << name;
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
            else
                EXPECT_GE(label->width(), label->sizeHint().width()) << name;
        }
    }
}

TEST_F(OptionsWindowLayoutTest, TheLongestCheckBoxTitleFitsItsRowAndKeepsItsName)
{
    const QString title = QStringLiteral("Use my internet's rough location if needed");
    const QCheckBox* found = nullptr;
    for (const QCheckBox* box : window->findChildren<QCheckBox*>()) {
        if (box->accessibleName() == title)
            found = box;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(QString(found->text()).replace(u'\n', u' '), title);
    EXPECT_LE(found->sizeHint().width(), 268);
}

}  // namespace
}  // namespace vesk
