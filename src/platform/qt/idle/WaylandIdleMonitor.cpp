/*
 * Opens its own Wayland connection and serves it from the Qt event loop. During the roundtrip in
 * connect(), bind() collects the seat and the idle globals; afterwards a socket notifier calls
 * readEvents, whose dispatch runs the listeners and through them idled() and resumed(). The
 * listeners hold the monitor as a raw pointer, so it must stay at one address while its proxies
 * live.
 */
#include "platform/qt/idle/WaylandIdleMonitor.h"

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

#include <QSocketNotifier>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <wayland-client.h>

namespace vesk {

namespace {

WaylandIdleMonitor& monitorOf(void* data)
{
    return *static_cast<WaylandIdleMonitor*>(data);
}

// libwayland keeps a pointer to a listener table and does not copy it, so these tables have static
// lifetime. The lambdas capture nothing, which lets them convert to C function pointers; the
// monitor arrives as `data`.
const wl_registry_listener registryListener = {
    .global = [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                  std::uint32_t version) { monitorOf(data).bind(registry, name, interface, version); },
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

const ext_idle_notification_v1_listener notificationListener = {
    .idled = [](void* data, ext_idle_notification_v1*) { monitorOf(data).idled(); },
    .resumed = [](void* data, ext_idle_notification_v1*) { monitorOf(data).resumed(); },
};

const org_kde_kwin_idle_timeout_listener kdeTimeoutListener = {
    .idle = [](void* data, org_kde_kwin_idle_timeout*) { monitorOf(data).idled(); },
    .resumed = [](void* data, org_kde_kwin_idle_timeout*) { monitorOf(data).resumed(); },
};

}  // namespace

std::unique_ptr<WaylandIdleMonitor> WaylandIdleMonitor::connect(std::function<void()> gone)
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    std::unique_ptr<WaylandIdleMonitor> monitor(new WaylandIdleMonitor(display, std::move(gone)));
    monitor->m_registry = wl_display_get_registry(display);
    wl_registry_add_listener(monitor->m_registry, &registryListener, monitor.get());
    // When the roundtrip returns, the globals that the compositor announced have been through
    // bind(). A seat and at least one idle protocol are needed; otherwise the destructor releases
    // whatever was bound.
    if (wl_display_roundtrip(display) < 0 || !monitor->m_seat || (!monitor->m_notifier && !monitor->m_kdeIdle))
        return nullptr;
    monitor->m_events = std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read);
    QObject::connect(monitor->m_events.get(), &QSocketNotifier::activated, monitor->m_events.get(),
        [raw = monitor.get()] { raw->readEvents(); });
    return monitor;
}

WaylandIdleMonitor::WaylandIdleMonitor(wl_display* display, std::function<void()> gone)
    : m_display(display)
    , m_gone(std::move(gone))
{}

WaylandIdleMonitor::~WaylandIdleMonitor()
{
    // The notifier goes before its descriptor is closed, and the proxies go before the display
    // they belong to.
    m_events.reset();
    stopWatching();
    if (m_notifier)
        ext_idle_notifier_v1_destroy(m_notifier);
    if (m_kdeIdle)
        org_kde_kwin_idle_destroy(m_kdeIdle);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

void WaylandIdleMonitor::bind(wl_registry* registry, unsigned name, const char* interface, unsigned)
{
    // With several seats, the first one announced is kept. Version 1 is requested throughout,
    // which a compositor accepts whatever higher version it announces.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !m_seat)
        m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0)
        m_notifier = static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0)
        m_kdeIdle = static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
}

bool WaylandIdleMonitor::watch(double idleSeconds, Event becameIdle, Event becameActive)
{
    m_becameIdle = std::move(becameIdle);
    m_becameActive = std::move(becameActive);
    stopWatching();
    // The protocols take 32-bit milliseconds: 300 seconds become 300000, and the limit is about
    // 4.29 million seconds.
    const auto milliseconds = static_cast<std::uint32_t>(std::lround(idleSeconds * 1000));
    // ext-idle-notify wins when both are offered. The two requests take the seat and the time in
    // opposite order.
    if (m_notifier) {
        m_notification = ext_idle_notifier_v1_get_idle_notification(m_notifier, milliseconds, m_seat);
        ext_idle_notification_v1_add_listener(m_notification, &notificationListener, this);
    } else {
        m_kdeTimeout = org_kde_kwin_idle_get_idle_timeout(m_kdeIdle, m_seat, milliseconds);
        org_kde_kwin_idle_timeout_add_listener(m_kdeTimeout, &kdeTimeoutListener, this);
    }
    // Requests wait in a client-side buffer until flushed, so without this the compositor might
    // not learn of the new watch.
    return wl_display_flush(m_display) >= 0;
}

void WaylandIdleMonitor::stopWatching()
{
    if (m_notification)
        ext_idle_notification_v1_destroy(m_notification);
    // release tells the compositor to drop the timeout; the generated destroy function would free
    // only the client's proxy.
    if (m_kdeTimeout)
        org_kde_kwin_idle_timeout_release(m_kdeTimeout);
    m_notification = nullptr;
    m_kdeTimeout = nullptr;
}

void WaylandIdleMonitor::readEvents()
{
    // Dispatching reads the socket and runs the listeners; the flush then sends requests that
    // their callbacks may have queued.
    if (wl_display_dispatch(m_display) < 0 || wl_display_flush(m_display) < 0) {
        // A closed connection stays readable, so the notifier would keep firing and `gone` would
        // be called again and again.
        m_events->setEnabled(false);
        m_gone();
    }
}

}  // namespace vesk
