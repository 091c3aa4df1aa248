#pragma once

#include "host/SaverProcess.h"
#include "platform/runtime/SystemClock.h"
#include "platform/qt/app/QtMainQueue.h"
#include "platform/qt/widgets/QtOptionsWindow.h"
#include "platform/qt/widgets/QtOptionsWindowFactory.h"
#include "saver/view/VeskView.h"
#include "support/GuiApplication.h"
#include "support/ScopedEnvironment.h"
#include "support/SettingsSandbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>

namespace vesk::test {

// The options window as vesk-saver --options builds it, shown on Qt's offscreen platform, in
// a settings domain of its own and with the web site at a port that refuses.
class OptionsWindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        process.services().optionsWindows = &windows;
        view = std::make_unique<VeskView>(Rect {{0, 0}, VeskView::previewSize}, true, process.services());
        OptionsWindow* built = view->configureSheet();
        ASSERT_NE(built, nullptr);
        window = dynamic_cast<QtOptionsWindow*>(built);
        ASSERT_NE(window, nullptr);
        window->show();
    }

    [[nodiscard]] QRect placeInWindow(const QWidget& widget) const
    {
        return QRect(widget.mapTo(window, QPoint(0, 0)), widget.size());
    }

    [[nodiscard]] QLabel* labelWithText(const QString& text) const
    {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }

    enum class Reach { WholeWindow, WindowWidth };

    // A control is cut off when it reaches past the window (or only past its width, where the
    // column may scroll) or is given less room than its text needs.
    void expectNoControlCutOff(Reach reach) const
    {
        for (const QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->isWindow())
                continue;
            const std::string name
                = widget->accessibleName().isEmpty() ? widget->metaObject()->className() : widget->accessibleName().toStdString();
            const QRect place = placeInWindow(*widget);
            if (reach == Reach::WholeWindow)
                EXPECT_TRUE(window->rect().contains(place)) << name;
            else
                EXPECT_TRUE(place.left() >= 0 && place.right() < window->QWidget::width())
                    << name << " runs past the window's edge";
            if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QPushButton*>(widget)
                || qobject_cast<const QComboBox*>(widget)) {
                EXPECT_GE(widget->width(), widget->sizeHint().width()) << name;
                EXPECT_GE(widget->height(), widget->minimumSizeHint().height()) << name;
            }
            if (const auto* label = qobject_cast<const QLabel*>(widget)) {
                if (label->wordWrap()) {
                    EXPECT_GE(label->height(), std::min(label->heightForWidth(label->width()), label->maximumHeight())) << name;
                } else {
                    EXPECT_GE(label->width(), label->sizeHint().width()) << name;
                    EXPECT_TRUE(inkFitsAbove(*label)) << name << " is cut off at the top";
                }
            }
        }
    }

    // Whether a one-line label's text, drawn centred in it, keeps its ink (accents of capitals
    // reach above the font's ascent) inside the label.
    static bool inkFitsAbove(const QLabel& label)
    {
        const QFontMetrics metrics(label.font());
        const QRect room = label.contentsRect();
        const int baseline = room.top() + (room.height() - metrics.height()) / 2 + metrics.ascent();
        return baseline + metrics.tightBoundingRect(label.text()).top() >= 0;
    }

    // Whether the window is still the sheet's open window.
    [[nodiscard]] bool windowIsOpen() const { return view->optionsSheet()->configWindow() != nullptr; }

    UsesGuiApplication application;
    SettingsSandbox sandbox;
    ScopedEnvironment website {"VESK_WEBSITE_URL", "https://127.0.0.1:9"};
    ScopedEnvironment nominatim {"VESK_NOMINATIM_URL", "https://127.0.0.1:9"};
    QtMainQueue mainQueue;
    SaverProcess process {SystemClock::shared(), mainQueue};
    QtOptionsWindowFactory windows {process.fontBackend(), false};
    std::unique_ptr<VeskView> view;
    QtOptionsWindow* window = nullptr;
};

}  // namespace vesk::test
