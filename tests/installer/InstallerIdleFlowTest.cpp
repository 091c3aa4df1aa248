// The installer where XScreenSaver does not show vesk: the offer of vesk-idle, its autostart
// entry, the one vesk-idle started for the session, and what the last alert and --apply say.
#include "InstallerFlowFixture.h"

#include "idle/AutostartEntry.h"
#include "platform/settings/SqliteSettingsSuite.h"
#include "saver/settings/SettingsKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk {
namespace {

namespace fs = std::filesystem;

// The paragraph that ends the last alert in each row of the first table below, as those runs all
// skip the city.
const std::string noCity = "You haven't set a city yet, so vesk will show the clock until you do \u2014 open vesk's settings "
                           "(vesk-saver --options) to add one.";
// Names 5 minutes because those runs store no idle time; the tests with stored minutes build their
// own text.
const std::string watching
    = "vesk now appears when your computer has been idle for 5 minutes. You can change that in vesk's settings.";
const std::string waylandWithoutIdle = "vesk is installed. XScreenSaver does not run on Wayland: the section \u201CIDLE "
                                       "DAEMONS\u201D of vesk-saver's manual (man vesk-saver) shows how your idle daemon, "
                                       "such as swayidle or hypridle, starts vesk-saver when your computer has been idle.\n\n"
    + noCity;

// How XScreenSaver looks to the flow. With Absent it neither runs nor can be launched; with
// OtherSaverInCharge a different program holds the screen saver's bus name.
enum class XScreenSaver { Absent, Runs, OtherSaverInCharge };
// What goes wrong for vesk-idle once the offer is taken. The entry and the launch can fail
// separately, so Both has its own wording; AlreadyWatching is no failure, but makes a second
// launch needless.
enum class Trouble { None, EntryInTheWay, CannotStart, Both, AlreadyWatching };

// One run of the installer: the state of the machine first, then the answer to the offer, then
// what must be shown and left behind. When offered is false, answer is not used.
struct IdleRow {
    const char* name;
    Desktop desktop;
    XScreenSaver xscreensaver;
    bool bundled;  // the installer's saver bundle carries vesk-idle
    Trouble trouble;
    bool offered;
    std::size_t answer;  // to the offer: 0 takes it, 1 declines
    std::string lastText;
    std::vector<std::string> lastButtons;
    bool entryWritten;
    bool startTried;  // vesk-idle launched detached, whether it started or not
};

// The text with "{entry}" standing for the entry's path.
std::string withEntry(std::string text, const std::string& entry)
{
    // The home's path is known only once the fixture exists, later than the rows are written,
    // hence the placeholder. Its 7 characters are replaced once; a text without it comes back
    // unchanged.
    if (const auto at = text.find("{entry}"); at != std::string::npos)
        text.replace(at, 7, entry);
    return text;
}

class InstallerIdleFlowTest : public test::InstallerFlowFixture, public ::testing::WithParamInterface<IdleRow> {
protected:
    void SetUp() override
    {
        const IdleRow& row = GetParam();
        if (row.bundled)
            bundleVeskIdle();
        // Drops the fixture's default of a running daemon, which just the Runs rows then put back.
        tools.succeeding.clear();
        if (row.xscreensaver == XScreenSaver::Runs)
            tools.succeeding = {"xscreensaver-command"};
        if (row.xscreensaver == XScreenSaver::Absent)
            tools.unstartable.push_back("xscreensaver");
        if (row.xscreensaver == XScreenSaver::OtherSaverInCharge)
            bus.owned.insert("org.freedesktop.ScreenSaver");
        // Writing a file below the entry's name turns that name into a folder, so opening it for
        // writing fails with "Is a directory", the reason the expected texts quote.
        if (row.trouble == Trouble::EntryInTheWay || row.trouble == Trouble::Both)
            test::StoreFixtures::writeFile(paths.autostartFolder + "/vesk-idle.desktop/x", "a folder in the way");
        if (row.trouble == Trouble::CannotStart || row.trouble == Trouble::Both)
            tools.unstartable.push_back(paths.idleExecutable());
        // Taking vesk-idle's own bus name makes it look as if one already watches this session.
        if (row.trouble == Trouble::AlreadyWatching)
            bus.owned.insert("app.vesk.vesk.Idle");
    }

    [[nodiscard]] std::string entryPath() const { return paths.autostartFolder + "/vesk-idle.desktop"; }

    // Searches the list instead of comparing all of it, since on X11 a try at launching
    // xscreensaver may be recorded too. Failed launches count as well: "CannotStart" expects true.
    [[nodiscard]] bool launchedIdle() const
    {
        const test::FakeSystemTools::Call call {paths.idleExecutable(), {}};
        return std::find(tools.detachedLaunches.begin(), tools.detachedLaunches.end(), call) != tools.detachedLaunches.end();
    }

    // Built before SetUp runs, so the bundle, the programs and the bus names change after this
    // flow exists.
    InstallerFlow rowFlow {installer, GetParam().desktop, daemon, idle};
};

TEST_P(InstallerIdleFlowTest, TheOfferAndTheLastAlertSayWhatShowsVeskWhenIdle)
{
    const IdleRow& row = GetParam();
    // Takes "Install" and skips the city. The offer's answer is queued only when the offer is due,
    // because one too many would shift the answer meant for the last alert.
    alerts.answer(0).answer(1);
    if (row.offered)
        alerts.answer(row.answer);
    // "Done" is the last button in either set: index 0 when alone, index 1 next to the settings
    // button.
    alerts.answer(row.lastButtons.size() - 1);

    EXPECT_EQ(rowFlow.runInteractive(alerts, http, tools), 0);

    ASSERT_EQ(alerts.shown.size(), row.offered ? 4u : 3u);
    if (row.offered) {
        EXPECT_EQ(alerts.shown[2].message, "Show vesk when your computer is idle?");
        EXPECT_EQ(alerts.shown[2].informativeText,
            "vesk can appear by itself when your computer has been idle for 5 minutes \u2014 from now on and whenever you "
            "log in. A key press or a move of the mouse ends it.");
        EXPECT_EQ(alerts.shown[2].buttons, (std::vector<std::string> {"Show When Idle", "Not Now"}));
    }
    EXPECT_EQ(alerts.shown.back().message, "vesk\u00B0 is ready");
    EXPECT_EQ(alerts.shown.back().informativeText, withEntry(row.lastText, entryPath()));
    EXPECT_EQ(alerts.shown.back().buttons, row.lastButtons);
    // Asks for a regular file because in the "EntryInTheWay" rows a folder of that name exists
    // although no entry was written.
    EXPECT_EQ(fs::is_regular_file(entryPath()), row.entryWritten);
    EXPECT_EQ(launchedIdle(), row.startTried);
    EXPECT_TRUE(tools.launches.empty()) << "Done opens nothing";
}

const std::vector<std::string> done {"Done"};
const std::vector<std::string> settingsOrDone {"Open Screen Saver Settings", "Done"};
// What X11 falls back to when the offer is declined: the usual text, the missing city, then the
// reason why vesk won't appear.
const std::string xscreensaverAbsent = "vesk is now your screensaver on every screen. It starts when your computer has been "
                                       "idle.\n\n"
    + noCity
    + "\n\nXScreenSaver is not running and could not be started, so vesk will not appear when your computer has been idle.";

// The offer needs both a bundled vesk-idle and a desktop where XScreenSaver doesn't show vesk. The
// trouble rows show that entry and launch are tried independently: with the entry blocked,
// vesk-idle is still launched (false, true), and when it cannot start, the entry is still written
// (true, true). "AlreadyWatching" is the opposite of the first, with an entry but no launch (true,
// false).
INSTANTIATE_TEST_SUITE_P(Desktops, InstallerIdleFlowTest,
    ::testing::Values(IdleRow {"Wayland", Desktop::Wayland, XScreenSaver::Absent, true, Trouble::None, true, 0,
                          watching + "\n\n" + noCity, done, true, true},
        IdleRow {"WaylandDeclined", Desktop::Wayland, XScreenSaver::Absent, true, Trouble::None, true, 1, waylandWithoutIdle,
            done, false, false},
        IdleRow {"WaylandWithoutVeskIdle", Desktop::Wayland, XScreenSaver::Absent, false, Trouble::None, false, 0,
            waylandWithoutIdle, done, false, false},
        IdleRow {"X11WithoutXScreenSaver", Desktop::X11, XScreenSaver::Absent, true, Trouble::None, true, 0,
            watching + "\n\n" + noCity, done, true, true},
        IdleRow {"X11WithoutXScreenSaverDeclined", Desktop::X11, XScreenSaver::Absent, true, Trouble::None, true, 1,
            xscreensaverAbsent, settingsOrDone, false, false},
        IdleRow {"X11AnotherSaverInCharge", Desktop::X11, XScreenSaver::OtherSaverInCharge, true, Trouble::None, true, 0,
            watching + "\n\n" + noCity, done, true, true},
        IdleRow {"X11WhereXScreenSaverRuns", Desktop::X11, XScreenSaver::Runs, true, Trouble::None, false, 0,
            "vesk is now your screensaver on every screen. It starts when your computer has been idle.\n\n" + noCity,
            settingsOrDone, false, false},
        IdleRow {"AlreadyWatching", Desktop::Wayland, XScreenSaver::Absent, true, Trouble::AlreadyWatching, true, 0,
            watching + "\n\n" + noCity, done, true, false},
        IdleRow {"EntryInTheWay", Desktop::Wayland, XScreenSaver::Absent, true, Trouble::EntryInTheWay, true, 0,
            watching
                + "\n\nvesk-idle, which shows vesk, runs now but will not start by itself when you next log in: cannot write "
                  "{entry}: Is a directory\n\n"
                + noCity,
            done, false, true},
        IdleRow {"CannotStart", Desktop::Wayland, XScreenSaver::Absent, true, Trouble::CannotStart, true, 0,
            "From your next login on, vesk appears when your computer has been idle for 5 minutes: vesk-idle, which shows "
            "it, could not be started now.\n\n"
                + noCity,
            done, true, true},
        IdleRow {"NeitherWorks", Desktop::Wayland, XScreenSaver::Absent, true, Trouble::Both, true, 0,
            "vesk-idle could not be started, so vesk will not appear when your computer has been idle: cannot write {entry}: Is "
            "a directory\n\n"
                + noCity,
            done, false, true}),
    [](const ::testing::TestParamInfo<IdleRow>& info) { return std::string(info.param.name); });

class InstallerIdleTest : public test::InstallerFlowFixture {
protected:
    // Sets up a bundle with vesk-idle and an XScreenSaver that neither runs nor starts. Doing so
    // in the constructor lets the parameterised suites below inherit it.
    InstallerIdleTest()
    {
        bundleVeskIdle();
        tools.succeeding.clear();
        tools.unstartable.push_back("xscreensaver");
    }

    // Must be called before the flow runs, so that the flow finds the value. The folder is made
    // first because the home starts out empty. A failed ASSERT leaves just this function, not the
    // calling test, which then fails but goes on.
    void storeIdleMinutes(double minutes)
    {
        fs::create_directories(home.path() + "/.config/vesk");
        const auto suite = SqliteSettingsSuite::open(settingsFile);
        ASSERT_NE(suite, nullptr);
        ASSERT_TRUE(suite->setDouble(key::idleMinutes, minutes));
    }

    InstallerFlow waylandFlow {installer, Desktop::Wayland, daemon, idle};
};

// The time is given once for the offer and once for the last alert, as two separate texts have to
// name it.
struct MinutesRow {
    const char* name;
    double stored;
    std::string offerTime;
    std::string readyTime;
};

class InstallerIdleMinutesTest : public InstallerIdleTest, public ::testing::WithParamInterface<MinutesRow> {};

TEST_P(InstallerIdleMinutesTest, TheTextsNameTheStoredIdleTime)
{
    storeIdleMinutes(GetParam().stored);
    // "Install", no city, "Show When Idle", "Done".
    alerts.answer(0).answer(1).answer(0).answer(0);

    EXPECT_EQ(waylandFlow.runInteractive(alerts, http, tools), 0);

    ASSERT_EQ(alerts.shown.size(), 4u);
    // Including the dash pins the end of the time: with 1 stored, "1 minutes" would not match
    // "idle for 1 minute" followed by the dash.
    EXPECT_NE(alerts.shown[2].informativeText.find("idle for " + GetParam().offerTime + " \u2014"), std::string::npos)
        << alerts.shown[2].informativeText;
    EXPECT_EQ(alerts.shown[3].informativeText,
        "vesk now appears when your computer has been idle for " + GetParam().readyTime
            + ". You can change that in vesk's settings.\n\n" + noCity);
}

// 1 checks the singular. 2.5 is stored without trouble but is not a usable idle time, so both
// texts name the default of 5 minutes.
INSTANTIATE_TEST_SUITE_P(Minutes, InstallerIdleMinutesTest,
    ::testing::Values(MinutesRow {"one", 1, "1 minute", "1 minute"}, MinutesRow {"ten", 10, "10 minutes", "10 minutes"},
        MinutesRow {"unusableReadsAsFive", 2.5, "5 minutes", "5 minutes"}),
    [](const ::testing::TestParamInfo<MinutesRow>& info) { return std::string(info.param.name); });

TEST_F(InstallerIdleTest, TheChosenPlaceLeadsTheLastAlert)
{
    server.answer("/",
        test::HttpsTestServer::Answer {.status = 200,
            .headers = {},
            .body = R"({"latitude": 59.91, "longitude": 10.75, "city": "Oslo", "region": "Oslo County"})"});
    // The second 0 accepts the place lookup, the third takes the offer. With a place known, the
    // paragraph about the missing city is gone.
    alerts.answer(0).answer(0).answer(0).answer(0);

    EXPECT_EQ(waylandFlow.runInteractive(alerts, http, tools), 0);

    ASSERT_EQ(alerts.shown.size(), 4u);
    EXPECT_EQ(alerts.shown[3].informativeText, "vesk is installed, showing the temperature in Oslo, Oslo County.\n\n" + watching);
}

TEST_F(InstallerIdleTest, QuitLeavesNoEntryAndStartsNothing)
{
    // Even with vesk-idle bundled, quitting the first alert must end the run before the offer is
    // reached.
    alerts.answer(1);

    EXPECT_EQ(waylandFlow.runInteractive(alerts, http, tools), 0);

    EXPECT_TRUE(homeIsUntouched());
    EXPECT_TRUE(tools.detachedLaunches.empty());
}

// The entry runs the installed copy, whose path holds a space ("Screen Savers"): quoted.
TEST_F(InstallerIdleTest, TheEntryRunsTheInstalledCopyOfVeskIdle)
{
    alerts.answer(0).answer(1).answer(0).answer(0);

    EXPECT_EQ(waylandFlow.runInteractive(alerts, http, tools), 0);

    // If the entry is missing, nothing is read and the string stays empty, so the comparison fails
    // instead of the test crashing.
    std::ostringstream entry;
    entry << std::ifstream(paths.autostartFolder + "/vesk-idle.desktop").rdbuf();
    EXPECT_EQ(entry.str(), AutostartEntry::text(paths.idleExecutable()));
    // The check above uses the same AutostartEntry::text the program offers, so this one spells
    // out the line itself. The newlines on both sides make sure that nothing else stands on it.
    EXPECT_NE(entry.str().find("\nExec=\"" + paths.idleExecutable() + "\"\n"), std::string::npos) << entry.str();
    EXPECT_TRUE(fs::is_regular_file(paths.idleExecutable()));
}

// A package's installer has the entry run PREFIX/bin/vesk-idle, which upgrades reach.
TEST_F(InstallerIdleTest, APackagesEntryRunsThePackagedVeskIdle)
{
    // A copy, so the fixture's paths stay as they are. The installer and the watcher must both be
    // built from the changed paths, or the entry and the launch could name different programs.
    auto packaged = paths;
    packaged.packagedIdle = "/usr/bin/vesk-idle";
    Installer packagedInstaller {packaged, resource, tools, clock};
    IdleWatcher packagedIdle {packagedInstaller.paths(), tools, bus};
    InstallerFlow packagedFlow {packagedInstaller, Desktop::Wayland, daemon, packagedIdle};

    EXPECT_EQ(packagedFlow.runHeadless(out, err), 0);

    std::ostringstream entry;
    entry << std::ifstream(paths.autostartFolder + "/vesk-idle.desktop").rdbuf();
    EXPECT_EQ(entry.str(), AutostartEntry::text("/usr/bin/vesk-idle"));
    // Compares the whole list: one launch of the packaged program without arguments, and no try at
    // starting xscreensaver on Wayland.
    EXPECT_EQ(tools.detachedLaunches, (std::vector<test::FakeSystemTools::Call> {{"/usr/bin/vesk-idle", {}}}));
}

struct HeadlessRow {
    const char* name;
    Desktop desktop;
    std::string lineEnd;
    bool entryWritten;
};

class InstallerIdleHeadlessTest : public InstallerIdleTest, public ::testing::WithParamInterface<HeadlessRow> {};

// No alerts are passed in, so nothing can be asked: the desktop alone decides whether vesk-idle is
// set up. The count is 0 because no wallpaper store is written.
TEST_P(InstallerIdleHeadlessTest, ApplyHasVeskIdleWatchWithoutAskingAndSaysSo)
{
    InstallerFlow rowFlow {installer, GetParam().desktop, daemon, idle};

    EXPECT_EQ(rowFlow.runHeadless(out, err), 0);

    EXPECT_EQ(out.str(), "installed " + paths.saverDest + "; 0 screensaver slots set to vesk" + GetParam().lineEnd + "\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(fs::exists(paths.autostartFolder + "/vesk-idle.desktop"), GetParam().entryWritten);
}

// On X11 the failed start of XScreenSaver is reported first and vesk-idle after it, each part
// opened by a semicolon on the same line. On Wayland the XScreenSaver part is left out.
INSTANTIATE_TEST_SUITE_P(Desktops, InstallerIdleHeadlessTest,
    ::testing::Values(HeadlessRow {"Wayland", Desktop::Wayland,
                          "; vesk-idle shows vesk after 5 idle minutes, now and with every session", true},
        HeadlessRow {"X11WithoutXScreenSaver", Desktop::X11,
            "; XScreenSaver is not running and could not be started; vesk-idle shows vesk after 5 idle minutes, now and "
            "with every session",
            true},
        // From a console there is no session to watch.
        HeadlessRow {"NoDisplay", Desktop::None, "", false}),
    [](const ::testing::TestParamInfo<HeadlessRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
