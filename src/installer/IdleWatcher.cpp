/*
 * Finds the vesk-idle program and has it started, both at login and now. The path that program()
 * returns is what the caller passes to ensureRunning().
 */
#include "installer/IdleWatcher.h"

#include "idle/AutostartEntry.h"
#include "platform/runtime/IdleBusName.h"

#include <filesystem>

namespace vesk {

namespace fs = std::filesystem;

std::optional<std::string> IdleWatcher::program() const
{
    if (m_paths.packagedIdle)
        return m_paths.packagedIdle;
    std::error_code error;
    const auto installed = m_paths.idleExecutable();
    if (!fs::is_regular_file(installed, error))
        return std::nullopt;
    return installed;
}

IdleWatcherState IdleWatcher::ensureRunning(const std::string& program)
{
    using Kind = IdleWatcherState::Kind;
    auto entryFailure = AutostartEntry(m_paths.autostartFolder).install(program);
    // The bus name is asked for first: if it has an owner, the || skips the launch and no second
    // vesk-idle starts.
    const bool runs = m_bus.nameHasOwner(idleBusName) || m_tools.launchDetached(program, {});
    if (!entryFailure)
        return {runs ? Kind::Watching : Kind::FromNextLogin, {}};
    return {runs ? Kind::WatchingOnlyNow : Kind::NotStarted, std::move(*entryFailure)};
}

}  // namespace vesk
