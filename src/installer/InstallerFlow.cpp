#include "installer/InstallerFlow.h"

#include "installer/InstallerError.h"
#include "installer/LocationSetup.h"
#include "platform/runtime/Translation.h"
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
        .message = tr("Put vesk° on every screen?"),
        .informativeText = tr("This installs the vesk screensaver and turns it on for all of your monitors and desktops."),
        .buttons = {tr("Install"), tr("Quit")},
        .textField = std::nullopt,
    };
}

Alert errorAlert(const std::string& message)
{
    return {.message = tr("Something went wrong"), .informativeText = message, .buttons = {tr("OK")}, .textField = std::nullopt};
}

Alert doneAlert(const std::optional<std::string>& place, Desktop desktop, const XScreenSaverState& daemon)
{
    // XScreenSaver's settings cannot run on Wayland, so they are not offered there.
    std::vector<std::string> buttons {tr("Open Screen Saver Settings"), tr("Done")};
    if (desktop == Desktop::Wayland)
        buttons = {tr("Done")};
    return {
        .message = tr("vesk° is ready"),
        .informativeText = InstallerFlow::readyText(place, desktop, daemon),
        .buttons = std::move(buttons),
        .textField = std::nullopt,
    };
}

constexpr const char* noCityText = translatable("You haven't set a city yet, so vesk will show the clock until you do — "
                                                "open vesk's settings (vesk-saver --options) to add one.");

std::string waylandReadyText(const std::optional<std::string>& place)
{
    // Each paragraph whole, so that a translation may order its sentences freely.
    if (place) {
        return trFormat("vesk is installed, showing the temperature in {place}. XScreenSaver does not run on Wayland: the "
                        "section “IDLE DAEMONS” of vesk-saver's manual (man vesk-saver) shows how your idle daemon, such "
                        "as swayidle or hypridle, starts vesk-saver when your computer has been idle.",
            {{"place", *place}});
    }
    return tr("vesk is installed. XScreenSaver does not run on Wayland: the section “IDLE DAEMONS” of vesk-saver's "
              "manual (man vesk-saver) shows how your idle daemon, such as swayidle or hypridle, starts vesk-saver when "
              "your computer has been idle.")
        + "\n\n" + tr(noCityText);
}

// One sentence for the final alert; empty when the daemon was running already.
std::string daemonSentence(const XScreenSaverState& daemon)
{
    using Kind = XScreenSaverState::Kind;
    switch (daemon.kind) {
    case Kind::Running: return {};
    case Kind::Started: return tr("XScreenSaver, which shows vesk, now starts whenever you log in.");
    case Kind::StartedOnlyNow:
        return trFormat("XScreenSaver, which shows vesk, runs now but will not start by itself when you next log in: {reason}",
            {{"reason", daemon.detail}});
    case Kind::OtherSaverInCharge:
        return trFormat("XScreenSaver is not running here: another screen saver ({saver}) is in charge of this session, so "
                        "vesk will not appear when your computer has been idle.",
            {{"saver", daemon.detail}});
    case Kind::NotStarted:
        return tr(
            "XScreenSaver is not running and could not be started, so vesk will not appear when your computer has been idle.");
    }
    return {};
}

// The end of the headless result line: each clause a whole text of its own after "; ".
std::string daemonResult(const XScreenSaverState& daemon)
{
    using Kind = XScreenSaverState::Kind;
    switch (daemon.kind) {
    case Kind::Running: return {};
    case Kind::Started: return "; " + tr("XScreenSaver started, and starts with every session");
    case Kind::StartedOnlyNow:
        return "; " + trFormat("XScreenSaver started for this session only: {reason}", {{"reason", daemon.detail}});
    case Kind::OtherSaverInCharge:
        return "; " + trFormat("XScreenSaver is not running: {saver} is in charge of this session", {{"saver", daemon.detail}});
    case Kind::NotStarted: return "; " + tr("XScreenSaver is not running and could not be started");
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

std::string InstallerFlow::usage()
{
    return tr("usage: vesk-installer             asks first, with dialogs: installs the saver and asks for your city\n"
              "       vesk-installer --apply     no questions, no dialogs: installs and selects the saver\n"
              "       vesk-installer --version   the version of this installer\n"
              "       vesk-installer --help      this text\n");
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
        // TRANSLATORS: the line of --apply; clauses about XScreenSaver may follow, each after "; ".
        out << trFormat("installed {saver}; {count} screensaver slots set to vesk",
            {{"saver", paths.saverDest}, {"count", std::to_string(slots)}});
        if (paths.packagedSaver)
            out << "; " << trFormat("XScreenSaver runs {program}", {{"program", *paths.packagedSaver}});
        out << daemonResult(daemon) << "\n";
        out.flush();
        return success;
    } catch (const InstallerError& error) {
        err << trFormat("error: {message}", {{"message", error.what()}}) << "\n";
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
        ? trFormat("vesk is now your screensaver on every screen, showing the temperature in {place}. It starts when your "
                   "computer has been idle — you can change the timing in XScreenSaver's settings.",
            {{"place", *place}})
        : tr("vesk is now your screensaver on every screen. It starts when your computer has been idle.") + "\n\n"
            + tr(noCityText);
    if (const auto sentence = daemonSentence(daemon); !sentence.empty())
        text += "\n\n" + sentence;
    return text;
}

}  // namespace vesk
