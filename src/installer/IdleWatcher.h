#pragma once

#include "installer/IdleWatcherState.h"
#include "installer/InstallerPaths.h"
#include "installer/SystemTools.h"
#include "platform/runtime/SessionBus.h"

#include <optional>
#include <string>

namespace vesk {

// vesk-idle for the session the installer runs in, where XScreenSaver does not show vesk: its
// autostart entry, and one vesk-idle running now.
class IdleWatcher {
public:
    IdleWatcher(const InstallerPaths& paths, SystemTools& tools, SessionBus& bus)
        : m_paths(paths)
        , m_tools(tools)
        , m_bus(bus)
    {}

    // The vesk-idle to run: the packaged one, else the installed saver bundle's; none when
    // neither is there (an installer bundle without it).
    [[nodiscard]] std::optional<std::string> program() const;

    // Writes the entry that starts `program` (one program() found) with every session and,
    // unless a vesk-idle already watches this session, starts it, detached.
    IdleWatcherState ensureRunning(const std::string& program);

private:
    const InstallerPaths& m_paths;
    SystemTools& m_tools;
    SessionBus& m_bus;
};

}  // namespace vesk
