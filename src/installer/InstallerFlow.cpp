#include "installer/InstallerFlow.h"

#include "installer/InstallerError.h"
#include "installer/LocationSetup.h"
#include "platform/settings/SettingsSuite.h"
#include "saver/settings/SettingsDomain.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace vesk {

namespace {

constexpr int success = 0;
constexpr int failure = 1;

// XScreenSaver's own settings program stands for the system's screen-saver settings here.
constexpr const char* screenSaverSettingsProgram = "xscreensaver-settings";

Alert askAlert()
{
    return {
        .message = "Put vesk\u00B0 on every screen?",
        .informativeText = "This installs the vesk screensaver and turns it on for all of your monitors and desktops.",
        .buttons = {"Install", "Quit"},
        .textField = std::nullopt,
    };
}

Alert errorAlert(const std::string& message)
{
    return {.message = "Something went wrong", .informativeText = message, .buttons = {"OK"}, .textField = std::nullopt};
}

Alert doneAlert(const std::optional<std::string>& place, Desktop desktop, const XScreenSaverState& daemon)
{
    // XScreenSaver's settings cannot run on Wayland, so they are not offered there.
    std::vector<std::string> buttons {"Open Screen Saver Settings", "Done"};
    if (desktop == Desktop::Wayland)
        buttons = {"Done"};
    return {
        .message = "vesk\u00B0 is ready",
        .informativeText = InstallerFlow::readyText(place, desktop, daemon),
        .buttons = std::move(buttons),
        .textField = std::nullopt,
    };
}

constexpr const char* noCityText = "You haven't set a city yet, so vesk will show the clock until you do \u2014 open vesk's "
                                   "settings (vesk-saver --options) to add one.";

std::string waylandReadyText(const std::optional<std::string>& place)
{
    std::string text
        = place ? "vesk is installed, showing the temperature in " + *place + "." : std::string("vesk is installed.");
    text += " XScreenSaver does not run on Wayland: the section \u201CIDLE DAEMONS\u201D of vesk-saver's manual "
            "(man vesk-saver) shows how your idle daemon, such as swayidle or hypridle, starts vesk-saver when your "
            "computer has been idle.";
    if (!place)
        text += std::string("\n\n") + noCityText;
    return text;
}

// One sentence for the final alert; empty when the daemon was running already.
std::string daemonSentence(const XScreenSaverState& daemon)
{
    using Kind = XScreenSaverState::Kind;
    switch (daemon.kind) {
    case Kind::Running: return {};
    case Kind::Started: return "XScreenSaver, which shows vesk, now starts whenever you log in.";
    case Kind::StartedOnlyNow:
        return "XScreenSaver, which shows vesk, runs now but will not start by itself when you next log in: " + daemon.detail;
    case Kind::OtherSaverInCharge:
        return "XScreenSaver is not running here: another screen saver (" + daemon.detail
            + ") is in charge of this session, so vesk will not appear when your computer has been idle.";
    case Kind::NotStarted:
        return "XScreenSaver is not running and could not be started, so vesk will not appear when your computer has been idle.";
    }
    return {};
}

// The end of the headless result line.
std::string daemonResult(const XScreenSaverState& daemon)
{
    using Kind = XScreenSaverState::Kind;
    switch (daemon.kind) {
    case Kind::Running: return {};
    case Kind::Started: return "; XScreenSaver started, and starts with every session";
    case Kind::StartedOnlyNow: return "; XScreenSaver started for this session only: " + daemon.detail;
    case Kind::OtherSaverInCharge: return "; XScreenSaver is not running: " + daemon.detail + " is in charge of this session";
    case Kind::NotStarted: return "; XScreenSaver is not running and could not be started";
    }
    return {};
}

std::optional<std::string> runLocationSetup(AlertPresenter& alerts, HttpClient& http)
{
    const auto prefs = openSettingsSuite(SettingsDomain::suiteName, commandBusyTimeout);
    LocationSetup setup(*prefs, http, alerts);
    return setup.runLocationSetup();
}

}  // namespace

bool InstallerFlow::isHeadless(const std::vector<std::string>& arguments)
{
    return std::find(arguments.begin(), arguments.end(), "--apply") != arguments.end();
}

bool InstallerFlow::wantsHelp(const std::vector<std::string>& arguments)
{
    return std::find(arguments.begin(), arguments.end(), "--help") != arguments.end();
}

bool InstallerFlow::wantsVersion(const std::vector<std::string>& arguments)
{
    return std::find(arguments.begin(), arguments.end(), "--version") != arguments.end();
}

const char* InstallerFlow::usage()
{
    return "usage: vesk-installer             asks first, with dialogs: installs the saver and asks for your city\n"
           "       vesk-installer --apply     no questions, no dialogs: installs and selects the saver\n"
           "       vesk-installer --version   the version of this installer\n"
           "       vesk-installer --help      this text\n";
}

std::pair<std::int64_t, XScreenSaverState> InstallerFlow::apply()
{
    const auto slots = m_installer.applyEverything();
    return {slots, m_desktop == Desktop::X11 ? m_daemon.ensureRunning() : XScreenSaverState {}};
}

int InstallerFlow::runHeadless(std::ostream& out, std::ostream& err)
{
    try {
        const auto [slots, daemon] = apply();
        const auto& paths = m_installer.paths();
        out << "installed " << paths.saverDest << "; " << slots << " screensaver slots set to vesk";
        if (paths.packagedSaver)
            out << "; XScreenSaver runs " << *paths.packagedSaver;
        out << daemonResult(daemon) << "\n";
        out.flush();
        return success;
    } catch (const InstallerError& error) {
        err << "error: " << error.what() << "\n";
        err.flush();
        return failure;
    }
}

int InstallerFlow::runInteractive(AlertPresenter& alerts, HttpClient& http, SystemTools& tools)
{
    if (alerts.runModal(askAlert()).button != 0)
        return success;
    XScreenSaverState daemon;
    try {
        daemon = apply().second;
    } catch (const InstallerError& error) {
        alerts.runModal(errorAlert(error.what()));
        return failure;
    }
    const auto place = runLocationSetup(alerts, http);
    const bool opensSettings = alerts.runModal(doneAlert(place, m_desktop, daemon)).button == 0;
    if (opensSettings && m_desktop == Desktop::X11)
        tools.launch(screenSaverSettingsProgram, {});
    return success;
}

std::string InstallerFlow::readyText(const std::optional<std::string>& place, Desktop desktop, const XScreenSaverState& daemon)
{
    if (desktop == Desktop::Wayland)
        return waylandReadyText(place);
    std::string text = place
        ? "vesk is now your screensaver on every screen, showing the temperature in " + *place
            + ". It starts when your computer has been idle \u2014 you can change the timing in XScreenSaver's settings."
        : std::string("vesk is now your screensaver on every screen. It starts when your computer has been idle.\n\n")
            + noCityText;
    if (const auto sentence = daemonSentence(daemon); !sentence.empty())
        text += "\n\n" + sentence;
    return text;
}

}  // namespace vesk
