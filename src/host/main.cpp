#include "platform/runtime/Translation.h"
#include "host/HostOptions.h"
#include "host/OnScreenHost.h"
#include "host/OptionsHost.h"
#include "host/SnapshotHost.h"
#include "platform/qt/app/DBusNameClaim.h"
#include "platform/runtime/DisplayEnvironment.h"
#include "platform/runtime/SaverBusName.h"
#include "saver/requests/RequestSender.h"
#include "platform/runtime/Environment.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

int main(int argc, char** argv)
{
    vesk::startTranslations();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    auto parsed = vesk::HostOptions::parse(arguments, vesk::environmentVariable("XSCREENSAVER_WINDOW"));
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "vesk-saver: " << *error << '\n' << vesk::HostOptions::usage();
        return 2;
    }
    const auto& options = std::get<vesk::HostOptions>(parsed);
    using Mode = vesk::HostOptions::Mode;
    if (options.mode == Mode::Help) {
        std::cout << vesk::HostOptions::usage();
        return 0;
    }
    if (options.mode == Mode::Version) {
        std::cout << "vesk-saver " << vesk::RequestSender::version() << '\n';
        return 0;
    }
    const bool offScreen = options.mode == Mode::Snapshot || options.mode == Mode::OptionsSnapshot;
    if (offScreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a platform that can start, Qt would end the process with SIGABRT.
    else if (!vesk::DisplayEnvironment::ofThisProcess().offersADisplay()) {
        std::cerr << "vesk-saver: " << vesk::tr("no display: set DISPLAY or WAYLAND_DISPLAY") << '\n';
        return 1;
    }
    // Full-screen windows have no decorations; asking whether it could draw some would have Qt's
    // wayland platform load its OpenGL buffer integration (EGL and Mesa, some 50 MB resident).
    if (options.mode == Mode::FullScreen && !qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION"))
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    QApplication application(argc, argv);
    vesk::keepNumbersAsInC();
    if (options.mode == Mode::Snapshot)
        return vesk::runSnapshotHost(options, std::cerr);
    if (options.mode == Mode::Options || options.mode == Mode::OptionsSnapshot)
        return vesk::runOptionsHost(options, std::cerr);
    // vesk-idle starts no second saver while this one shows.
    std::optional<vesk::DBusNameClaim> showing;
    if (options.mode == Mode::FullScreen)
        showing.emplace(vesk::saverBusName);
    return vesk::runOnScreenHost(options, std::cerr);
}
