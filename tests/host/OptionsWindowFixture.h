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

#include <QLabel>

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
