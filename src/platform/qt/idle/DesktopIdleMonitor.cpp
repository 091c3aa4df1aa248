/*
 * Chooses where idle time and inhibitors come from by probing in a fixed order: Mutter, then X11,
 * then Wayland. The first branch that applies decides, and pairs one monitor with one inhibitors
 * object. The X11 and Wayland monitors are handed `gone` themselves; watchTheBus then ties the
 * same callback to bus signals, so more than one source can call it.
 */
#include "platform/qt/idle/DesktopIdleMonitor.h"

#include "idle/AnyInhibitors.h"
#include "platform/qt/idle/DBusSignal.h"
#include "platform/qt/idle/GnomeSessionInhibitors.h"
#include "platform/qt/idle/MutterIdleMonitor.h"
#include "platform/qt/idle/ScreenSaverInhibitors.h"
#include "platform/qt/idle/WaylandIdleMonitor.h"
#include "platform/qt/idle/X11IdleMonitor.h"
#include "platform/qt/idle/XScreenSaverInCharge.h"

#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <cstdlib>
#include <string>
#include <vector>

namespace vesk {

std::unique_ptr<DesktopIdleMonitor> DesktopIdleMonitor::forThisSession(std::function<void()> gone)
{
    std::unique_ptr<DesktopIdleMonitor> desktop;
    const char* desktopName = nullptr;
    // Probed before the environment is read, so a GNOME session on X11, where DISPLAY is set too,
    // still uses Mutter.
    if (MutterIdleMonitor::offered()) {
        desktop.reset(new DesktopIdleMonitor(std::make_unique<MutterIdleMonitor>(), std::make_unique<GnomeSessionInhibitors>()));
        // This branch alone names a bus service to watch, since MutterIdleMonitor is given no
        // `gone` callback.
        desktopName = "org.gnome.Mutter.IdleMonitor";
    } else if (std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        auto x11 = X11IdleMonitor::connect(gone);
        // A failed X11 connection ends the search: with WAYLAND_DISPLAY unset, the Wayland branch
        // is not tried.
        if (!x11)
            return nullptr;
        std::vector<std::unique_ptr<IdleInhibitors>> inhibitors;
        inhibitors.push_back(std::make_unique<XScreenSaverInCharge>());
        inhibitors.push_back(std::make_unique<ScreenSaverInhibitors>(true));
        desktop.reset(new DesktopIdleMonitor(std::move(x11), std::make_unique<AnyInhibitors>(std::move(inhibitors))));
    } else if (auto wayland = WaylandIdleMonitor::connect(gone)) {
        // KWin's screen locker owns org.freedesktop.ScreenSaver; on sway no one does.
        desktop.reset(new DesktopIdleMonitor(std::move(wayland), std::make_unique<ScreenSaverInhibitors>(false)));
    } else {
        return nullptr;
    }
    desktop->watchTheBus(std::move(gone), desktopName);
    return desktop;
}

DesktopIdleMonitor::DesktopIdleMonitor(std::unique_ptr<IdleMonitor> monitor, std::unique_ptr<IdleInhibitors> inhibitors)
    : m_monitor(std::move(monitor))
    , m_inhibitors(std::move(inhibitors))
{}

DesktopIdleMonitor::~DesktopIdleMonitor() = default;

// The session ends with its bus; on GNOME the compositor that owns the idle monitor may go first.
void DesktopIdleMonitor::watchTheBus(std::function<void()> gone, const char* desktopName)
{
    // The D-Bus library raises this signal inside the process, as a lost bus could no longer send
    // one.
    m_busLost = std::make_unique<DBusSignal>(
        "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local", "Disconnected", [gone](const QDBusMessage&) { gone(); });
    if (!desktopName)
        return;
    const QString name = QString::fromLatin1(desktopName);
    m_ownerChanged = std::make_unique<DBusSignal>(
        "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged", [gone, name](const QDBusMessage& message) {
            // The arguments are the name, its old owner and its new owner. An empty third one
            // means that nobody owns the name now; a handover from :1.5 to :1.9 has a new owner
            // and is ignored.
            const auto arguments = message.arguments();
            if (arguments.size() == 3 && arguments[0].toString() == name && arguments[2].toString().isEmpty())
                gone();
        });
}

}  // namespace vesk
