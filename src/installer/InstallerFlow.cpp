/*
 * Takes the installer to its exit status, either with one printed result line or with a series of
 * alerts. Both ways share apply(), which installs and, on X11, has XScreenSaver's daemon run, and
 * idleProgramToOffer(), which decides from the desktop and the daemon's state whether vesk-idle is
 * wanted. The text functions turn the resulting states into alerts and clauses. The interactive
 * way installs before it asks for the place, so a user who skips the city still has the saver.
 */
#include "installer/InstallerFlow.h"

#include "installer/InstallerError.h"
#include "installer/LocationSetup.h"
#include "platform/runtime/SystemClock.h"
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

// The order of the buttons is part of the logic: runInteractive() installs only when the button
// returned is 0, which is Install here.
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

// Enter takes the offer, Escape declines it.
Alert idleOfferAlert(int minutes)
{
    return {
        .message = tr("Show vesk when your computer is idle?"),
        .informativeText = trCount("vesk can appear by itself when your computer has been idle for {count} minute — from "
                                   "now on and whenever you log in. A key press or a move of the mouse ends it.",
            "vesk can appear by itself when your computer has been idle for {count} minutes — from now on and "
            "whenever you log in. A key press or a move of the mouse ends it.",
            static_cast<unsigned long>(minutes)),
        .buttons = {tr("Show When Idle"), tr("Not Now")},
        .textField = std::nullopt,
    };
}

// idleMinutes as vesk-idle reads it, for the texts that name it.
int storedIdleMinutes()
{
    // runInteractive() calls this only after the user chose to install, and once, so that the
    // offer and the final alert name the same number.
    return SettingsDomain(SystemClock::shared()).idleMinutes();
}

// Kept untranslated, as a constant has to be; each function that uses it passes it through tr().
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

// The paragraphs of the final alert about vesk-idle, once the installer had it watch.
std::string idleParagraphs(const IdleWatcherState& idle, int minutes)
{
    using Kind = IdleWatcherState::Kind;
    const auto count = static_cast<unsigned long>(minutes);
    // Built ahead of the switch because two cases need it: Watching returns it alone, and
    // WatchingOnlyNow adds a paragraph with the reason the autostart entry could not be written.
    const std::string watching = trCount("vesk now appears when your computer has been idle for {count} minute. You can change "
                                         "that in vesk's settings.",
        "vesk now appears when your computer has been idle for {count} minutes. You can change that in vesk's settings.", count);
    switch (idle.kind) {
    case Kind::Watching: return watching;
    case Kind::WatchingOnlyNow:
        return watching + "\n\n"
            + trFormat("vesk-idle, which shows vesk, runs now but will not start by itself when you next log in: {reason}",
                {{"reason", idle.detail}});
    case Kind::FromNextLogin:
        return trCount("From your next login on, vesk appears when your computer has been idle for {count} minute: vesk-idle, "
                       "which shows it, could not be started now.",
            "From your next login on, vesk appears when your computer has been idle for {count} minutes: vesk-idle, which "
            "shows it, could not be started now.",
            count);
    case Kind::NotStarted:
        return trFormat("vesk-idle could not be started, so vesk will not appear when your computer has been idle: {reason}",
            {{"reason", idle.detail}});
    }
    // Every case above returns, so this line is reached only if kind holds a value that is no
    // enumerator. It gives the function a return on that path too.
    return watching;
}

std::string idleReadyText(const std::optional<std::string>& place, const IdleWatcherState& idle, int minutes)
{
    // With a place, the news that vesk is installed comes first and the idle paragraphs follow.
    // Without one, the idle paragraphs lead and the text about the missing city closes the alert.
    if (place) {
        return trFormat("vesk is installed, showing the temperature in {place}.", {{"place", *place}}) + "\n\n"
            + idleParagraphs(idle, minutes);
    }
    return idleParagraphs(idle, minutes) + "\n\n" + tr(noCityText);
}

// One clause of the line of --apply, after "; ".
std::string idleResult(const IdleWatcherState& idle, int minutes)
{
    using Kind = IdleWatcherState::Kind;
    // Only the Watching clause names the minutes; the other kinds leave that argument unused.
    switch (idle.kind) {
    case Kind::Watching:
        return "; "
            + trCount("vesk-idle shows vesk after {count} idle minute, now and with every session",
                "vesk-idle shows vesk after {count} idle minutes, now and with every session",
                static_cast<unsigned long>(minutes));
    case Kind::WatchingOnlyNow:
        return "; " + trFormat("vesk-idle started for this session only: {reason}", {{"reason", idle.detail}});
    case Kind::FromNextLogin: return "; " + tr("vesk-idle starts with the next session; it could not be started now");
    case Kind::NotStarted: return "; " + trFormat("vesk-idle could not be started: {reason}", {{"reason", idle.detail}});
    }
    return {};
}

// One sentence for the final alert; empty when the daemon was running already.
std::string daemonSentence(const XScreenSaverState& daemon)
{
    using Kind = XScreenSaverState::Kind;
    // An empty string means there is nothing to tell. xscreensaverReadyText() tests for it, so
    // that no blank paragraph is added at the end of the alert.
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
    // Each clause brings its own "; ", so an empty result leaves no stray separator in the line
    // that runHeadless() prints.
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

std::string xscreensaverReadyText(const std::optional<std::string>& place, Desktop desktop, const XScreenSaverState& daemon)
{
    // The daemon's state plays no part on Wayland, since apply() asks the daemon to run only on
    // X11.
    if (desktop == Desktop::Wayland)
        return waylandReadyText(place);
    // The + binds tighter than the ?:, so the paragraph about the missing city belongs to the
    // second branch only. With a place the text is the first sentence pair alone.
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

// The final alert: what shows vesk when the computer is idle, vesk-idle once it was set to watch
// (after `idleMinutes`).
Alert doneAlert(const std::optional<std::string>& place, Desktop desktop, const XScreenSaverState& daemon,
    const std::optional<IdleWatcherState>& idle, int idleMinutes)
{
    // idle is set only when the user took the offer. This alert has a single button, so index 0
    // means Done here and not the settings; runInteractive() has to tell the two apart.
    if (idle) {
        return {.message = tr("vesk° is ready"),
            .informativeText = idleReadyText(place, *idle, idleMinutes),
            .buttons = {tr("Done")},
            .textField = std::nullopt};
    }
    // XScreenSaver's settings cannot run on Wayland, so they are not offered there.
    std::vector<std::string> buttons {tr("Open Screen Saver Settings"), tr("Done")};
    // With the settings button gone, Done moves from index 1 to index 0, which is why the caller
    // also checks the desktop before it launches anything.
    if (desktop == Desktop::Wayland)
        buttons = {tr("Done")};
    return {
        .message = tr("vesk° is ready"),
        .informativeText = xscreensaverReadyText(place, desktop, daemon),
        .buttons = std::move(buttons),
        .textField = std::nullopt,
    };
}

std::optional<std::string> runLocationSetup(AlertPresenter& alerts, HttpClient& http)
{
    // Declared before setup, so that the settings suite is destroyed after the LocationSetup that
    // works on it.
    const auto prefs = openSettingsSuite(SettingsDomain::suiteName, commandBusyTimeout);
    LocationSetup setup(*prefs, http, alerts);
    return setup.runLocationSetup();
}

}  // namespace

bool InstallerFlow::isHeadless(const std::vector<std::string>& arguments)
{
    // The flag may stand anywhere in the list but has to match as a whole: "--apply=1" would not
    // count.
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
    // The installation comes first, so when it throws, the daemon is not asked to run. On a
    // desktop other than X11 the second value is a default state, which idleProgramToOffer() does
    // not read, as its desktop test fails first.
    const auto slots = m_installer.applyEverything();
    return {slots, m_desktop == Desktop::X11 ? m_daemon.ensureRunning() : XScreenSaverState {}};
}

std::optional<std::string> InstallerFlow::idleProgramToOffer(const XScreenSaverState& daemon) const
{
    using Kind = XScreenSaverState::Kind;
    // On X11 this is true for Running, Started and StartedOnlyNow. With OtherSaverInCharge it is
    // false, and the search for a vesk-idle goes on; on Wayland the first operand already makes it
    // false.
    const bool xscreensaverShowsVesk
        = m_desktop == Desktop::X11 && daemon.kind != Kind::OtherSaverInCharge && daemon.kind != Kind::NotStarted;
    // A session without a desktop gets no vesk-idle, even when the program is installed.
    if (m_desktop == Desktop::None || xscreensaverShowsVesk)
        return std::nullopt;
    return m_idle.program();
}

int InstallerFlow::runHeadless(std::ostream& out, std::ostream& err)
{
    try {
        // Called before the first write to out, so an installation that fails prints its error
        // line and no half of a result line.
        const auto [slots, daemon] = apply();
        const auto& paths = m_installer.paths();
        // TRANSLATORS: the line of --apply; clauses about XScreenSaver and vesk-idle may follow, each after "; ".
        out << trFormat("installed {saver}; {count} screensaver slots set to vesk",
            {{"saver", paths.saverDest}, {"count", std::to_string(slots)}});
        if (paths.packagedSaver)
            out << "; " << trFormat("XScreenSaver runs {program}", {{"program", *paths.packagedSaver}});
        out << daemonResult(daemon);
        // No question is asked here: a program that is found is put to work at once. If it cannot
        // be started, that becomes a clause of the line and the exit status stays success. The two
        // arguments of idleResult() may be evaluated in either order, so neither call may come to
        // depend on the other.
        if (const auto idle = idleProgramToOffer(daemon))
            out << idleResult(m_idle.ensureRunning(*idle), storedIdleMinutes());
        out << "\n";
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
    // Declining is a normal end, with status 0 and nothing installed.
    if (alerts.runModal(askAlert()).button != 0)
        return success;
    XScreenSaverState daemon;
    try {
        // The slot count is dropped, as only the headless line reports it. daemon is declared
        // outside the try block because the offer and the final alert need it later.
        daemon = apply().second;
    } catch (const InstallerError& error) {
        alerts.runModal(errorAlert(error.what()));
        return failure;
    }
    // An empty place is no failure: the flow goes on, and the final alert then carries the text
    // about the missing city.
    const auto place = runLocationSetup(alerts, http);
    std::optional<IdleWatcherState> idle;
    // Stays 0 when no offer is made. doneAlert() uses the number only when idle is set, and by
    // then it has been read from the settings.
    int idleMinutes = 0;
    if (const auto program = idleProgramToOffer(daemon)) {
        idleMinutes = storedIdleMinutes();
        // Anything but the first button leaves idle empty, and the final alert is then the one
        // about XScreenSaver or Wayland.
        if (alerts.runModal(idleOfferAlert(idleMinutes)).button == 0)
            idle = m_idle.ensureRunning(*program);
    }
    const bool opensSettings = alerts.runModal(doneAlert(place, m_desktop, daemon, idle, idleMinutes)).button == 0;
    // Button 0 is Done when idle is set or the desktop is Wayland, so the index alone does not say
    // that the settings were asked for. These conditions go with the buttons chosen in doneAlert()
    // and have to change together with them.
    if (opensSettings && m_desktop == Desktop::X11 && !idle)
        tools.launch(screenSaverSettingsProgram, {});
    return success;
}

}  // namespace vesk
