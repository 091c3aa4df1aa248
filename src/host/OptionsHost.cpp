/*
 * Runs the options window in its own process, either on screen until it closes or off-screen for
 * one picture. Both ways build a preview VeskView and take the window from its configure sheet;
 * then showUntilClosed or writeSnapshot runs the event loop. Only the on-screen way claims the bus
 * name, so that a second start brings the open window forward and leaves.
 */
#include "host/OptionsHost.h"

#include "platform/runtime/Translation.h"
#include "host/SaverProcess.h"
#include "platform/qt/app/DBusSingleWindow.h"
#include "platform/runtime/SystemClock.h"
#include "platform/qt/render/OffscreenImage.h"
#include "platform/qt/app/QtMainQueue.h"
#include "platform/qt/widgets/QtOptionsWindowFactory.h"
#include "saver/settings/SettingsDomain.h"
#include "saver/view/VeskView.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <ostream>

namespace vesk {

namespace {

constexpr int closedCheckMilliseconds = 50;
const std::string windowBusName = std::string(SettingsDomain::suiteName) + ".Options";

// Asked by a second `--options`: the open window comes forward where it is.
void bringForward(OptionsWindow* window)
{
    // A null window, as after closing, casts to null and is ignored as well.
    auto* widget = dynamic_cast<QWidget*>(window);
    if (!widget)
        return;
    widget->show();
    widget->raise();
    widget->activateWindow();
}

int showUntilClosed(VeskView& view, OptionsWindow& window)
{
    window.centerAndActivate();
    // The window may close while a city search still runs: its answer is stored first, so the
    // poll below ends the process, not the closing of its last window.
    QApplication::setQuitOnLastWindowClosed(false);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&view] {
        const OptionsSheet* sheet = view.optionsSheet();
        // Both must hold: a closed window with a search still running keeps the process alive
        // until a later tick.
        if (!sheet->configWindow() && !sheet->hasSearchInFlight())
            QApplication::quit();
    });
    poll.start(closedCheckMilliseconds);
    return QApplication::exec();
}

int writeSnapshot(OptionsWindow& window, const HostOptions& options, std::ostream& err)
{
    auto* widget = dynamic_cast<QWidget*>(&window);
    widget->show();
    std::error_code error;
    // Seconds become whole milliseconds: 1.5 gives 1500. The captures by reference stay valid
    // because exec below returns only after the quit in here.
    QTimer::singleShot(static_cast<int>(std::lround(options.snapshotTime * 1000)), [&] {
        error = writePng(widget->grab().toImage(), options.snapshotPath);
        QApplication::quit();
    });
    QApplication::exec();
    if (error) {
        err << "vesk-saver: "
            << trFormat("cannot write {file}: {reason}", {{"file", options.snapshotPath}, {"reason", error.message()}}) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int runOptionsHost(const HostOptions& options, std::ostream& err)
{
    const bool snapshot = options.mode == HostOptions::Mode::OptionsSnapshot;
    const VeskView* shown = nullptr;
    // `shown` is null until the window is built, so a request that comes earlier does nothing.
    DBusSingleWindow single(windowBusName, [&shown] {
        if (shown)
            bringForward(shown->optionsSheet()->configWindow());
    });
    // A snapshot skips the claim and so works beside an open window.
    if (!snapshot && single.claim() == DBusSingleWindow::Claim::AnotherShowsIt)
        return 0;
    QtMainQueue mainQueue;
    SaverProcess process(SystemClock::shared(), mainQueue);
    QtOptionsWindowFactory windows(process.fontBackend(), !snapshot);
    process.services().optionsWindows = &windows;

    // Declared after the queue, the process and the window factory, so it is destroyed before
    // them.
    VeskView view({{0, 0}, VeskView::previewSize}, true, process.services());
    if (!view.hasConfigureSheet())
        return 1;
    OptionsWindow* window = view.configureSheet();
    if (!window)
        return 1;
    if (snapshot)
        return writeSnapshot(*window, options, err);
    shown = &view;
    const int status = showUntilClosed(view, *window);
    // A value that waited for another process's lock is stored now, or said not to be.
    if (const SettingsWrite waiting = view.settings().storeWaitingWrites(); !waiting) {
        err << "vesk-saver: " << trFormat("a setting was not stored: {reason}", {{"reason", waiting.reason()}}) << '\n';
        return 1;
    }
    return status;
}

}  // namespace vesk
