#include "platform/qt/idle/DesktopIdleMonitor.h"

#include "idle/NoInhibitors.h"
#include "platform/qt/idle/DBusSignal.h"
#include "platform/qt/idle/GnomeSessionInhibitors.h"
#include "platform/qt/idle/MutterIdleMonitor.h"
#include "platform/qt/idle/WaylandIdleMonitor.h"

#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <string>

namespace vesk {

std::unique_ptr<DesktopIdleMonitor> DesktopIdleMonitor::forThisSession(std::function<void()> gone)
{
    std::unique_ptr<DesktopIdleMonitor> desktop;
    const char* desktopName = nullptr;
    if (MutterIdleMonitor::offered()) {
        desktop.reset(new DesktopIdleMonitor(std::make_unique<MutterIdleMonitor>(), std::make_unique<GnomeSessionInhibitors>()));
        desktopName = "org.gnome.Mutter.IdleMonitor";
    } else if (auto wayland = WaylandIdleMonitor::connect(gone)) {
        desktop.reset(new DesktopIdleMonitor(std::move(wayland), std::make_unique<NoInhibitors>()));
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
    m_busLost = std::make_unique<DBusSignal>(
        "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local", "Disconnected", [gone](const QDBusMessage&) { gone(); });
    if (!desktopName)
        return;
    const QString name = QString::fromLatin1(desktopName);
    m_ownerChanged = std::make_unique<DBusSignal>(
        "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged", [gone, name](const QDBusMessage& message) {
            const auto arguments = message.arguments();
            if (arguments.size() == 3 && arguments[0].toString() == name && arguments[2].toString().isEmpty())
                gone();
        });
}

}  // namespace vesk
