/*
 * Runs vesk-idle: one option at most picks between printing a text, changing the autostart entry
 * and watching the session. The watch wires the desktop's idle monitor and inhibitors, the saver
 * launcher and the settings into an IdleSession, then stays in the Qt event loop until something
 * calls quit(). Exit codes are 2 for wrong arguments, 1 for a failure and 0 otherwise.
 */
#include "platform/runtime/Translation.h"
#include "idle/AutostartEntry.h"
#include "idle/IdleArguments.h"
#include "idle/IdleSession.h"
#include "platform/files/UserHome.h"
#include "platform/qt/app/DBusNameClaim.h"
#include "platform/qt/app/DBusNotificationCenter.h"
#include "platform/qt/app/DBusSessionBus.h"
#include "platform/qt/app/QtEventLoop.h"
#include "platform/qt/app/QtMainQueue.h"
#include "platform/qt/idle/DesktopIdleMonitor.h"
#include "platform/qt/idle/QtSaverLauncher.h"
#include "platform/qt/idle/TerminationSignals.h"
#include "platform/runtime/IdleBusName.h"
#include "platform/runtime/SaverBusName.h"
#include "platform/runtime/SystemClock.h"
#include "saver/requests/RequestSender.h"
#include "saver/settings/SettingsDomain.h"
#include "platform/runtime/Environment.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// Test-only: VESK_IDLE_MINUTE_SECONDS shortens the minute of idleMinutes.
double secondsPerMinute()
{
    const auto text = vesk::environmentVariable("VESK_IDLE_MINUTE_SECONDS");
    char* end = nullptr;
    const double seconds = text ? std::strtod(text->c_str(), &end) : 0;
    // The whole text has to be a number above 0 and at most 60: "1.5" gives 1.5, while "2s", "0"
    // and "90" fall back to 60.
    return text && end && *end == '\0' && seconds > 0 && seconds <= 60 ? seconds : 60;
}

std::string thisProgram()
{
    std::error_code error;
    // The link holds the absolute path of the running executable, whatever argv[0] says. Should it
    // be unreadable, the bare name is left to a search of PATH.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("vesk-idle") : path.string();
}

int changeAutostart(vesk::IdleCommand command)
{
    const vesk::AutostartEntry entry(vesk::environmentVariable("XDG_CONFIG_HOME"), vesk::realHome());
    // Both calls return the reason of a failure, so an empty optional means success.
    const auto failure = command == vesk::IdleCommand::Install ? entry.install(thisProgram()) : entry.uninstall();
    if (failure) {
        std::cerr << "vesk-idle: " << *failure << '\n';
        return 1;
    }
    std::cout << (command == vesk::IdleCommand::Install ? vesk::trFormat("installed {file}", {{"file", entry.path()}})
                                                        : vesk::trFormat("removed {file}", {{"file", entry.path()}}))
              << '\n';
    return 0;
}

int watch()
{
    vesk::QtEventLoop loop;
    vesk::QtMainQueue queue;
    // One vesk-idle a session: the autostart entry and the installer may both start one.
    const vesk::DBusNameClaim claim(vesk::idleBusName);
    // Failing to own the name is not enough to stop: unless the bus also reports an owner, the
    // watch goes on. Finding another instance is no error, hence the 0.
    if (!claim.owned() && vesk::DBusSessionBus().nameHasOwner(vesk::idleBusName)) {
        std::cout << "vesk-idle: " << vesk::tr("vesk-idle already runs in this session") << '\n';
        return 0;
    }
    auto desktop = vesk::DesktopIdleMonitor::forThisSession([&loop] { loop.quit(); });
    if (!desktop) {
        std::cerr << "vesk-idle: "
                  << vesk::tr("this desktop reports no idle time (no GNOME idle monitor, Wayland idle protocol or X server)")
                  << '\n';
        return 1;
    }
    vesk::SettingsDomain settings(vesk::SystemClock::shared());
    const double minute = secondsPerMinute();
    vesk::QtSaverLauncher launcher(vesk::saverBusName);
    // The session keeps references to the monitor, inhibitors, launcher and queue, so these are
    // declared before it and outlive it. The lambda reads the setting at each call: 5 idle minutes
    // at 60 seconds give 300.
    vesk::IdleSession session(
        desktop->monitor(), desktop->inhibitors(), launcher, queue, [&] { return settings.idleMinutes() * minute; });
    vesk::DBusNotificationCenter notifications;
    // The address of the session serves as the key that removeObserver() takes after the loop.
    notifications.addObserver(vesk::SettingsDomain::settingsChangedNotification, &session, [&] {
        // An unchanged idle time also returns true, so the message appears only when a new watch
        // was refused.
        if (!session.settingsChanged())
            std::cerr << "vesk-idle: " << vesk::tr("the desktop did not accept the new idle time") << '\n';
    });
    vesk::TerminationSignals termination([&loop] { loop.quit(); });
    if (!session.start()) {
        std::cerr << "vesk-idle: " << vesk::tr("the desktop did not accept the idle watch") << '\n';
        return 1;
    }
    loop.run();
    notifications.removeObserver(&session);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    vesk::startTranslations();
    const auto parsed = vesk::parseIdleArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "vesk-idle: " << *error << '\n' << vesk::idleUsage();
        return 2;
    }
    // There is no default label, so a compiler that checks switches over enums can point out a
    // command added without a case.
    switch (std::get<vesk::IdleCommand>(parsed)) {
    case vesk::IdleCommand::Help: std::cout << vesk::idleUsage(); return 0;
    case vesk::IdleCommand::Version: std::cout << "vesk-idle " << vesk::RequestSender::version() << '\n'; return 0;
    case vesk::IdleCommand::Install:
    case vesk::IdleCommand::Uninstall: return changeAutostart(std::get<vesk::IdleCommand>(parsed));
    case vesk::IdleCommand::Watch: break;
    }
    return watch();
}
