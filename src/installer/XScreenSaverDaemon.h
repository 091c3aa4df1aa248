#pragma once

#include "installer/InstallerPaths.h"
#include "installer/SystemTools.h"
#include "installer/XScreenSaverState.h"
#include "platform/runtime/SessionBus.h"

#include <optional>
#include <string>

namespace vesk {

// XScreenSaver's daemon for the X session the installer runs in: vesk appears only while it
// runs, and a stock session neither runs it nor starts it at login.
class XScreenSaverDaemon {
public:
    XScreenSaverDaemon(const InstallerPaths& paths, SystemTools& tools, SessionBus& bus)
        : m_paths(paths)
        , m_tools(tools)
        , m_bus(bus)
    {}

    // When the daemon is not running and no other screen saver or locker owns the session,
    // starts it for this session and, unless the user or the system already has one, adds an
    // entry that starts it at every login.
    XScreenSaverState ensureRunning();

    // The user's entry that starts the daemon at login.
    [[nodiscard]] std::string autostartEntryPath() const;

private:
    // The bus name or program of another screen saver or locker in charge of the session.
    [[nodiscard]] std::optional<std::string> otherSaverInCharge();
    [[nodiscard]] bool hasAutostartEntry() const;
    // Why the entry could not be written; none once it is there.
    [[nodiscard]] std::optional<std::string> writeAutostartEntry() const;

    const InstallerPaths& m_paths;
    SystemTools& m_tools;
    SessionBus& m_bus;
};

}  // namespace vesk
