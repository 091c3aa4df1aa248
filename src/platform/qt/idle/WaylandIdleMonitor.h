#pragma once

#include "idle/IdleMonitor.h"

#include <functional>
#include <memory>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

namespace vesk {

// The compositor's idle time through the Wayland idle protocol it offers: ext-idle-notify-v1,
// else KDE's org_kde_kwin_idle (older KWin and wlroots). The compositor's own rules decide what
// inhibits idleness.
class WaylandIdleMonitor final : public IdleMonitor {
public:
    // The monitor on the compositor of WAYLAND_DISPLAY, or none where there is none or it offers
    // neither protocol. `gone` runs when the compositor goes away.
    [[nodiscard]] static std::unique_ptr<WaylandIdleMonitor> connect(std::function<void()> gone);
    ~WaylandIdleMonitor() override;
    WaylandIdleMonitor(const WaylandIdleMonitor&) = delete;
    WaylandIdleMonitor& operator=(const WaylandIdleMonitor&) = delete;

    bool watch(double idleSeconds, Event becameIdle, Event becameActive) override;

    // Called by the protocols' listeners.
    void bind(wl_registry* registry, unsigned name, const char* interface, unsigned version);
    void idled() { m_becameIdle(); }
    void resumed() { m_becameActive(); }

private:
    explicit WaylandIdleMonitor(wl_display* display, std::function<void()> gone);
    void stopWatching();
    void readEvents();

    wl_display* m_display;
    std::function<void()> m_gone;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    ext_idle_notifier_v1* m_notifier = nullptr;
    org_kde_kwin_idle* m_kdeIdle = nullptr;
    ext_idle_notification_v1* m_notification = nullptr;
    org_kde_kwin_idle_timeout* m_kdeTimeout = nullptr;
    Event m_becameIdle;
    Event m_becameActive;
    std::unique_ptr<QSocketNotifier> m_events;
};

}  // namespace vesk
