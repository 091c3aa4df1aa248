/*
 * Watches RandR over a connection of its own: open checks the version and selects change events,
 * and a socket notifier then runs processEvents from Qt's event loop. That drains the queue and
 * emits at most one signal per run, while activeNames asks the server anew on each call.
 */
#include "host/X11Monitors.h"

#include <QSocketNotifier>

// Xlib last: its macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace vesk {

std::unique_ptr<X11Monitors> X11Monitors::open()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Version 1.5 counts as 105 and passes; 1.4 counts as 104 and does not, as XRRGetMonitors came
    // with 1.5.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor)
        || major * 100 + minor < 105) {
        XCloseDisplay(display);
        return nullptr;
    }
    XRRSelectInput(
        display, DefaultRootWindow(display), RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    // Xlib buffers requests; without the flush the selection could stay unsent.
    XFlush(display);
    return std::unique_ptr<X11Monitors>(new X11Monitors(display, eventBase));
}

X11Monitors::X11Monitors(Display* display, int eventBase)
    : m_display(display)
    , m_eventBase(eventBase)
    , m_events(std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read))
{
    connect(m_events.get(), &QSocketNotifier::activated, this, &X11Monitors::processEvents);
}

X11Monitors::~X11Monitors()
{
    // The notifier must go before the socket it watches is closed.
    m_events.reset();
    XCloseDisplay(m_display);
}

std::vector<std::string> X11Monitors::activeNames() const
{
    std::vector<std::string> names;
    int count = 0;
    // True leaves out inactive monitors.
    XRRMonitorInfo* monitors = XRRGetMonitors(m_display, DefaultRootWindow(m_display), True, &count);
    for (int i = 0; monitors && i < count; ++i) {
        if (char* name = XGetAtomName(m_display, monitors[i].name)) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    if (monitors)
        XRRFreeMonitors(monitors);
    return names;
}

void X11Monitors::processEvents()
{
    bool didChange = false;
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        // Brings Xlib's own record of the screen's size up to date.
        XRRUpdateConfiguration(&event);
        didChange = didChange || event.type == m_eventBase + RRScreenChangeNotify || event.type == m_eventBase + RRNotify;
    }
    if (didChange)
        emit changed();
}

}  // namespace vesk
