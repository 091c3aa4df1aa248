// The options window as vesk-saver --options builds it, read from its widgets' geometry:
// every section and the footer are in the window and no text is cut off.
#include "OptionsWindowFixture.h"

#include "platform/qt/widgets/QtStatusLabel.h"
#include "platform/qt/widgets/QtUpdateNotice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

// The one widget of that class; the control classes have no meta-object of their own, so
// findChild cannot tell them from their Qt base class.
template<typename Control>
Control* only(const QWidget& window)
{
    Control* found = nullptr;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (auto* control = dynamic_cast<Control*>(widget)) {
            EXPECT_EQ(found, nullptr) << "more than one";
            found = control;
        }
    }
    return found;
}

// How the window may change after it was built.
struct LaterChange {
    const char* name;
    std::function<void(QtOptionsWindow&)> apply;
};

class ControlsAfter : public OptionsWindowLayoutTest, public testing::WithParamInterface<LaterChange> {};

// A control is cut off when it reaches past the window or is given less room than its text needs.
TEST_P(ControlsAfter, AreNotCutOff)
{
    GetParam().apply(*window);
    QApplication::sendPostedEvents();
    ASSERT_LE(window->height(), 820);
    // The children of the column follow one another without overlapping.
    const auto* scrolled = window->findChild<QScrollArea*>();
    ASSERT_NE(scrolled, nullptr);
    const QLayout* column = scrolled->widget()->layout();
    int below = -1;
    for (int i = 0; i < column->count(); ++i) {
        const QWidget* child = column->itemAt(i)->widget();
        if (!child || child->isHidden())
            continue;
        EXPECT_GT(child->y(), below) << child->metaObject()->className() << " " << child->accessibleName().toStdString()
                                     << " overlaps the one above";
        below = child->geometry().bottom();
    }
    expectNoControlCutOff(Reach::WholeWindow);
}

INSTANTIATE_TEST_SUITE_P(Window, ControlsAfter,
    testing::Values(LaterChange {"itWasBuilt", [](QtOptionsWindow&) {}},
        LaterChange {"theUpdateNoticeShowed",
            [](QtOptionsWindow& window) {
                auto* notice = only<QtUpdateNotice>(window);
                ASSERT_NE(notice, nullptr);
                notice->setTitle("vesk 10.0 is out — get it free at vesk.example");
                notice->setHidden(false);
            }},
        LaterChange {"aLongPlaceNameWasFound",
            [](QtOptionsWindow& window) {
                auto* status = only<QtStatusLabel>(window);
                ASSERT_NE(status, nullptr);
                status->setText("Weather for Llanfairpwllgwyngyll, Isle of Anglesey, Wales, United Kingdom of Great Britain and "
                                "Northern Ireland, Europe, the Northern Hemisphere");
            }}),
    [](const auto& info) { return std::string(info.param.name); });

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
