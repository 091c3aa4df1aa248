#pragma once

#include "idle/IdleInhibitors.h"
#include "idle/IdleMonitor.h"

#include <functional>
#include <memory>

namespace vesk {

class DBusSignal;

// The idle time and inhibitors of this session, asked the desktop's own way: GNOME's idle monitor
// and session manager; else, on X11 outside a Wayland session, the X server's idle time, never
// while XScreenSaver's daemon runs, with org.freedesktop.ScreenSaver's inhibitors; else the
// Wayland compositor's idle protocol. It tells when the desktop (the compositor, the X server or
// the session bus) goes away.
class DesktopIdleMonitor {
public:
    // None where the session offers no idle time.
    [[nodiscard]] static std::unique_ptr<DesktopIdleMonitor> forThisSession(std::function<void()> gone);
    ~DesktopIdleMonitor();
    DesktopIdleMonitor(const DesktopIdleMonitor&) = delete;
    DesktopIdleMonitor& operator=(const DesktopIdleMonitor&) = delete;

    [[nodiscard]] IdleMonitor& monitor() { return *m_monitor; }
    [[nodiscard]] IdleInhibitors& inhibitors() { return *m_inhibitors; }

private:
    DesktopIdleMonitor(std::unique_ptr<IdleMonitor> monitor, std::unique_ptr<IdleInhibitors> inhibitors);
    void watchTheBus(std::function<void()> gone, const char* desktopName);

    std::unique_ptr<IdleMonitor> m_monitor;
    std::unique_ptr<IdleInhibitors> m_inhibitors;
    std::unique_ptr<DBusSignal> m_busLost;
    std::unique_ptr<DBusSignal> m_ownerChanged;
};

}  // namespace vesk
