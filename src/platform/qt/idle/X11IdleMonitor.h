#pragma once

#include "idle/IdleMonitor.h"

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;
struct _XDisplay;

namespace vesk {

// The X server's idle time, from the XSync extension's IDLETIME system counter, on a connection
// of its own: an alarm as the counter rises past the idle time, and one as it falls below it
// again (the first input after). Its events come through the Qt event loop; nothing runs while
// it waits.
class X11IdleMonitor final : public IdleMonitor {
public:
    // The monitor on the X server of DISPLAY, or none where it cannot be reached or counts no
    // idle time. `gone` runs when the server goes away.
    [[nodiscard]] static std::unique_ptr<X11IdleMonitor> connect(std::function<void()> gone);
    ~X11IdleMonitor() override;
    X11IdleMonitor(const X11IdleMonitor&) = delete;
    X11IdleMonitor& operator=(const X11IdleMonitor&) = delete;

    bool watch(double idleSeconds, Event becameIdle, Event becameActive) override;

private:
    X11IdleMonitor(_XDisplay* display, std::function<void()> gone);
    void readEvents();
    [[nodiscard]] bool serverHungUp() const;
    void setAlarm(unsigned long& alarm, std::int64_t milliseconds, bool rising);

    _XDisplay* m_display;
    std::function<void()> m_gone;
    int m_eventBase = 0;
    unsigned long m_counter = 0;
    unsigned long m_idleAlarm = 0;
    unsigned long m_activeAlarm = 0;
    bool m_lost = false;
    Event m_becameIdle;
    Event m_becameActive;
    std::unique_ptr<QSocketNotifier> m_events;
};

}  // namespace vesk
