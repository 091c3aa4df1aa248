#pragma once

#include "platform/qt/app/DBusNotificationCenter.h"
#include "support/QtTestLoop.h"

namespace vesk::test {

// The session bus of the run (scripts/test starts one and names it in DBUS_SESSION_BUS_ADDRESS),
// heard from the test process: the announcements that settings changed, which other processes
// make. A test that needs the bus checks `isThere()` first and is skipped without it.
class SessionBus {
public:
    [[nodiscard]] static bool isThere();

    // Listens from now on.
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Runs the event loop until an announcement has come since the last one this returned for,
    // or `timeoutMilliseconds` have passed; whether one came.
    [[nodiscard]] bool settingsChangeArrives(int timeoutMilliseconds = 10'000);

private:
    // Declared first: the centre receives through the application's event loop.
    QtTestLoop m_loop;
    DBusNotificationCenter m_center;
    int m_announcements = 0;
};

}  // namespace vesk::test
