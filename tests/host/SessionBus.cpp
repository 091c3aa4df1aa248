/*
 * Counts settings-change announcements from construction on, so a test can wait for one in its own
 * event loop.
 */
#include "SessionBus.h"

#include "saver/settings/SettingsDomain.h"

#include <cstdlib>

namespace vesk::test {

bool SessionBus::isThere()
{
    return std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
}

SessionBus::SessionBus()
{
    m_center.addObserver(SettingsDomain::settingsChangedNotification, this, [this] { ++m_announcements; });
}

SessionBus::~SessionBus()
{
    // The registered lambda captures `this`, so it must not outlive the object.
    m_center.removeObserver(this);
}

bool SessionBus::settingsChangeArrives(int timeoutMilliseconds)
{
    const bool arrived = m_loop.runUntil([this] { return m_announcements > 0; }, timeoutMilliseconds);
    // Zeroed, not decremented: three announcements satisfy one call, and the next call waits for a
    // new one.
    m_announcements = 0;
    return arrived;
}

}  // namespace vesk::test
