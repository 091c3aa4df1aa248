#include "installer/Desktop.h"
#include "installer/Installer.h"
#include "installer/InstallerFlow.h"
#include "installer/InstallerPaths.h"
#include "installer/PackagedSaver.h"
#include "installer/PosixSystemTools.h"
#include "platform/Bundle.h"
#include "platform/SystemClock.h"
#include "platform/UserHome.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtApplication.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The vesk.saver bundle among this program's own resources.
std::optional<std::string> saverResource(const std::optional<vesk::Bundle>& bundle)
{
    if (!bundle)
        return std::nullopt;
    return bundle->resourcePath() + "/vesk.saver";
}

vesk::InstallerPaths installerPaths(const std::optional<vesk::Bundle>& bundle)
{
    auto paths = vesk::InstallerPaths::underHome(vesk::realHome());
    if (bundle)
        paths.packagedSaver = vesk::PackagedSaver::besideInstaller(bundle->path());
    return paths;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (vesk::InstallerFlow::wantsHelp(arguments)) {
        std::cout << vesk::InstallerFlow::usage();
        return 0;
    }
    vesk::PosixSystemTools tools;
    const auto bundle = vesk::Bundle::ofRunningExecutable();
    vesk::Installer installer(installerPaths(bundle), saverResource(bundle), tools, vesk::SystemClock::shared());
    vesk::InstallerFlow flow(installer, vesk::desktopOf(environment("WAYLAND_DISPLAY")));
    if (vesk::InstallerFlow::isHeadless(arguments))
        return flow.runHeadless(std::cout, std::cerr);

    vesk::QtApplication application(argc, argv);
    vesk::QtAlertPresenter alerts;
    return flow.runInteractive(alerts, vesk::CurlHttpClient::shared(), tools);
}
