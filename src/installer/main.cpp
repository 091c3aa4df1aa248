/*
 * Runs the installer either headless or with windows, after answering requests for help or the
 * version, which need neither. The arguments are looked at first, then the display, and only then
 * is the Qt application built, in the kind that fits the mode. The tools, the session bus and the
 * installer go to the daemon and idle objects and to the flow, whose return value becomes the exit
 * code.
 */
#include "platform/runtime/Translation.h"
#include "installer/Desktop.h"
#include "installer/IdleWatcher.h"
#include "installer/Installer.h"
#include "installer/InstallerFlow.h"
#include "installer/InstallerPaths.h"
#include "installer/PackagedSaver.h"
#include "installer/PosixSystemTools.h"
#include "installer/XScreenSaverDaemon.h"
#include "platform/files/Bundle.h"
#include "platform/runtime/DisplayEnvironment.h"
#include "platform/runtime/SystemClock.h"
#include "platform/files/UserHome.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/qt/app/DBusSessionBus.h"
#include "platform/qt/widgets/QtAlertPresenter.h"
#include "platform/qt/app/QtApplication.h"
#include "saver/requests/RequestSender.h"
#include "platform/runtime/Environment.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The vesk.saver bundle among this program's own resources.
std::optional<std::string> saverResource(const std::optional<vesk::Bundle>& bundle)
{
    // Without a bundle there is no folder to build a path from, so the result is empty. The path
    // is put together without checking that anything is there.
    if (!bundle)
        return std::nullopt;
    return bundle->resourcePath() + "/vesk.saver";
}

vesk::InstallerPaths installerPaths(const std::optional<vesk::Bundle>& bundle)
{
    const vesk::XdgFolders xdg {vesk::environmentVariable("XDG_DATA_HOME"), vesk::environmentVariable("XDG_CONFIG_HOME"),
        vesk::environmentVariable("XDG_CONFIG_DIRS")};
    auto paths = vesk::InstallerPaths::underHome(vesk::realHome(), xdg);
    // Without a bundle both packaged fields stay as underHome left them.
    if (bundle) {
        paths.packagedSaver = vesk::PackagedSaver::besideInstaller(bundle->path());
        paths.packagedIdle = vesk::PackagedSaver::idleBesideInstaller(bundle->path());
    }
    return paths;
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes first because the no-display message below already goes through vesk::tr.
    vesk::startTranslations();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (vesk::InstallerFlow::wantsHelp(arguments)) {
        std::cout << vesk::InstallerFlow::usage();
        return 0;
    }
    if (vesk::InstallerFlow::wantsVersion(arguments)) {
        std::cout << "vesk-installer " << vesk::RequestSender::version() << '\n';
        return 0;
    }
    const bool headless = vesk::InstallerFlow::isHeadless(arguments);
    const auto displays = vesk::DisplayEnvironment::ofThisProcess();
    // Tested before the Qt application exists, since a widgets application that finds no display
    // ends the process itself, without this message.
    if (!headless && !displays.offersADisplay()) {
        std::cerr << "vesk-installer: "
                  << vesk::tr("no display: set DISPLAY or WAYLAND_DISPLAY, or run vesk-installer --apply, which needs none")
                  << '\n';
        return 1;
    }
    // Headless, Qt is there only for the session bus.
    vesk::QtApplication application(
        argc, argv, headless ? vesk::QtApplication::Kind::Background : vesk::QtApplication::Kind::Widgets);
    // Locals are destroyed in reverse order, so the tools and the bus outlive the objects below
    // that are given them.
    vesk::PosixSystemTools tools;
    vesk::DBusSessionBus bus;
    const auto bundle = vesk::Bundle::ofRunningExecutable();
    vesk::Installer installer(installerPaths(bundle), saverResource(bundle), tools, vesk::SystemClock::shared());
    vesk::XScreenSaverDaemon daemon(installer.paths(), tools, bus);
    vesk::IdleWatcher idle(installer.paths(), tools, bus);
    vesk::InstallerFlow flow(installer, vesk::desktopOf(displays), daemon, idle);
    if (headless)
        return flow.runHeadless(std::cout, std::cerr);

    vesk::QtAlertPresenter alerts;
    return flow.runInteractive(alerts, vesk::CurlHttpClient::shared(), tools);
}
