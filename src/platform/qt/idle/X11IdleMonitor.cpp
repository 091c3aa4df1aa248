/*
 * Turns two server-side alarms on one counter into two callbacks. connect() opens a private
 * connection, finds the counter and hooks the socket to readEvents(); watch() stores the callbacks
 * and sets the alarms. Events reach readEvents() through socket activity or, when Xlib has already
 * read them, through a call that watch() queues. Once m_lost is set there, watch() refuses and the
 * destructor leaves the display alone.
 */
#include "platform/qt/idle/X11IdleMonitor.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/sync.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/socket.h>

namespace vesk {

std::unique_ptr<X11IdleMonitor> X11IdleMonitor::connect(std::function<void()> gone)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    // The monitor owns the display from here on, so each early return below closes it through the
    // destructor.
    std::unique_ptr<X11IdleMonitor> monitor(new X11IdleMonitor(display, std::move(gone)));
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XSyncQueryExtension(display, &monitor->m_eventBase, &errorBase) || !XSyncInitialize(display, &major, &minor))
        return nullptr;
    int count = 0;
    XSyncSystemCounter* counters = XSyncListSystemCounters(display, &count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(counters[i].name, "IDLETIME") == 0)
            monitor->m_counter = counters[i].counter;
    if (counters)
        XSyncFreeSystemCounterList(counters);
    if (monitor->m_counter == None)
        return nullptr;
    monitor->m_events = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(monitor->m_events.get(), &QSocketNotifier::activated, monitor->m_events.get(),
        [raw = monitor.get()] { raw->readEvents(); });
    return monitor;
}

X11IdleMonitor::X11IdleMonitor(Display* display, std::function<void()> gone)
    : m_display(display)
    , m_gone(std::move(gone))
{}

X11IdleMonitor::~X11IdleMonitor()
{
    // The notifier goes first, so nothing watches the socket once it is closed, and a readEvents()
    // call still queued on it is dropped.
    m_events.reset();
    // Closing a connection the server has dropped would end the process in Xlib's I/O error handler.
    if (m_lost)
        return;
    if (m_idleAlarm != None)
        XSyncDestroyAlarm(m_display, m_idleAlarm);
    if (m_activeAlarm != None)
        XSyncDestroyAlarm(m_display, m_activeAlarm);
    XCloseDisplay(m_display);
}

bool X11IdleMonitor::watch(double idleSeconds, Event becameIdle, Event becameActive)
{
    if (m_lost)
        return false;
    m_becameIdle = std::move(becameIdle);
    m_becameActive = std::move(becameActive);
    // At least 1, so that the lower threshold cannot fall below 0: 300 seconds gives 300000 and
    // 299999, and 0 seconds gives 1 and 0.
    const auto milliseconds = std::max<std::int64_t>(std::llround(idleSeconds * 1000), 1);
    // As the server's own idle watchers do: the counter falling from the idle time to below it is
    // the first input after idleness.
    setAlarm(m_idleAlarm, milliseconds, true);
    setAlarm(m_activeAlarm, milliseconds - 1, false);
    XFlush(m_display);
    // Xlib may have read events while it wrote; the socket would not tell of those again.
    if (XEventsQueued(m_display, QueuedAlready) > 0)
        QMetaObject::invokeMethod(
            m_events.get(), [this] { readEvents(); }, Qt::QueuedConnection);
    return true;
}

void X11IdleMonitor::setAlarm(unsigned long& alarm, std::int64_t milliseconds, bool rising)
{
    XSyncAlarmAttributes attributes {};
    attributes.trigger.counter = m_counter;
    attributes.trigger.value_type = XSyncAbsolute;
    // The 64-bit time is split into an unsigned low half and a signed high half: 5000000000 ms
    // becomes 705032704 and 1.
    XSyncIntsToValue(
        &attributes.trigger.wait_value, static_cast<unsigned>(milliseconds & 0xffffffff), static_cast<int>(milliseconds >> 32));
    attributes.trigger.test_type = rising ? XSyncPositiveTransition : XSyncNegativeTransition;
    // With no delta a transition alarm keeps its threshold and stays active, so it fires at later
    // crossings too.
    XSyncIntToValue(&attributes.delta, 0);
    attributes.events = True;
    const unsigned long mask = XSyncCACounter | XSyncCAValueType | XSyncCAValue | XSyncCATestType | XSyncCADelta | XSyncCAEvents;
    if (alarm == None)
        alarm = XSyncCreateAlarm(m_display, mask, &attributes);
    else
        XSyncChangeAlarm(m_display, alarm, mask, &attributes);
}

// Xlib ends the process when it meets a closed connection; the end of the stream is seen first.
bool X11IdleMonitor::serverHungUp() const
{
    // Peeking leaves the byte for Xlib to read. An ended stream gives 0, while a quiet but open
    // socket gives -1 at once.
    char byte = 0;
    return recv(ConnectionNumber(m_display), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

void X11IdleMonitor::readEvents()
{
    if (m_lost)
        return;
    if (serverHungUp()) {
        // Set before the callback, so that a watch() called from m_gone returns false. A closed
        // socket stays readable, so the notifier would keep firing if left enabled.
        m_lost = true;
        m_events->setEnabled(false);
        m_gone();
        return;
    }
    // Drains the queue fully: events left in Xlib's memory would not make the socket readable
    // again.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type != m_eventBase + XSyncAlarmNotify)
            continue;
        const auto& notify = reinterpret_cast<const XSyncAlarmNotifyEvent&>(event);
        if (notify.state == XSyncAlarmDestroyed)
            continue;
        if (notify.alarm == m_idleAlarm && m_becameIdle)
            m_becameIdle();
        else if (notify.alarm == m_activeAlarm && m_becameActive)
            m_becameActive();
    }
}

}  // namespace vesk
