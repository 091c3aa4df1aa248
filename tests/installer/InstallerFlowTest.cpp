/*
 * Runs the installer's flow against a temporary home and checks what it reports and what it leaves
 * behind. The headless tests compare the exit status and the single line written to the output or
 * error stream. The interactive ones queue button indexes in the scripted alerts, run the flow,
 * then read back the alerts in the order they were shown, together with the recorded programs and
 * the files in the home. Answers have to be queued before the run, one for each expected alert.
 * Two parameterised suites repeat the last steps for the states of XScreenSaver and for Wayland,
 * and a table checks how the desktop is chosen.
 */
#include "InstallerFlowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace vesk {
namespace {

namespace fs = std::filesystem;

// The last alert's text on X11 when no city was chosen. A Wayland row further down cuts it at "You
// haven't" to reuse its second paragraph, so those words must stay: without them find() returns
// npos and substr() throws.
const std::string noCityText = "vesk is now your screensaver on every screen. It starts when your computer has been idle.\n\n"
                               "You haven't set a city yet, so vesk will show the clock until you do \u2014 open vesk's settings "
                               "(vesk-saver --options) to add one.";

class InstallerFlowTest : public test::InstallerFlowFixture {};

TEST_F(InstallerFlowTest, ApplyAnywhereAmongTheArgumentsMeansHeadless)
{
    // An argument counts when it equals --apply as a whole, wherever it stands; with a value
    // attached or a single dash it is a different argument.
    EXPECT_TRUE(InstallerFlow::isHeadless({"--verbose", "--apply", "x"}));
    EXPECT_FALSE(InstallerFlow::isHeadless({"--apply=yes", "-apply"}));
    EXPECT_FALSE(InstallerFlow::isHeadless({}));
}

TEST_F(InstallerFlowTest, HeadlessPrintsOneResultLine)
{
    // The 7 in the result line comes from this store; the tests that write no store get 0 slots.
    writeStore(test::StoreFixtures::sevenSlotStore());

    EXPECT_EQ(flow.runHeadless(out, err), 0);

    EXPECT_EQ(out.str(), "installed " + home.path() + "/Library/Screen Savers/vesk.saver; 7 screensaver slots set to vesk\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(InstallerFlowTest, HeadlessPrintsOneErrorLine)
{
    // A well-formed property list with an array as its root: the flow reports it like a file it
    // couldn't read, and nothing goes to the output stream.
    writeStore(PropertyList::array());

    EXPECT_EQ(flow.runHeadless(out, err), 1);

    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "error: Couldn't read the screensaver settings file of the wallpaper store.\n");
}

TEST_F(InstallerFlowTest, QuitChangesNothing)
{
    // Answers are button indexes in the order shown, so 1 is "Quit" and 0 would be "Install".
    alerts.answer(1);

    EXPECT_EQ(flow.runInteractive(alerts, http, tools), 0);

    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message, "Put vesk\u00B0 on every screen?");
    EXPECT_EQ(alerts.shown[0].informativeText,
        "This installs the vesk screensaver and turns it on for all of your monitors and desktops.");
    EXPECT_EQ(alerts.shown[0].buttons, (std::vector<std::string> {"Install", "Quit"}));
    EXPECT_TRUE(homeIsUntouched());
    EXPECT_TRUE(tools.runs.empty());
}

TEST_F(InstallerFlowTest, AFailureIsShownAndEndsWithStatusOne)
{
    // The fixture's constructor has already written the saver, so it is removed again here. The
    // first answer takes "Install", the second closes the failure alert.
    fs::remove_all(resource);
    alerts.answer(0).answer(0);

    EXPECT_EQ(flow.runInteractive(alerts, http, tools), 1);

    ASSERT_EQ(alerts.shown.size(), 2u);
    EXPECT_EQ(alerts.shown[1].message, "Something went wrong");
    EXPECT_EQ(alerts.shown[1].informativeText,
        "The screensaver is missing from this installer. Please download vesk again from https://vesk.example.");
    // The missing saver has to be noticed before the first write, or a failed run would leave
    // parts of an installation behind.
    EXPECT_TRUE(homeIsUntouched());
}

TEST_F(InstallerFlowTest, SkippingTheCityLeadsToTheNoCityText)
{
    // "Install", then no city, then "Done", the second button of the last alert.
    alerts.answer(0).answer(1).answer(1);

    EXPECT_EQ(flow.runInteractive(alerts, http, tools), 0);

    ASSERT_EQ(alerts.shown.size(), 3u);
    EXPECT_EQ(alerts.shown[2].message, "vesk\u00B0 is ready");
    EXPECT_EQ(alerts.shown[2].informativeText, noCityText);
    EXPECT_EQ(alerts.shown[2].buttons, (std::vector<std::string> {"Open Screen Saver Settings", "Done"}));
    EXPECT_TRUE(tools.launches.empty());
    EXPECT_TRUE(fs::exists(paths.saverExecutable()));
}

TEST_F(InstallerFlowTest, TheChosenPlaceIsNamedAndTheSettingsCanBeOpened)
{
    // The lookup reaches this server through VESK_IP_LOCATION_URL, and city and region are joined
    // in the last alert as "Oslo, Oslo County".
    server.answer("/",
        test::HttpsTestServer::Answer {.status = 200,
            .headers = {},
            .body = R"({"latitude": 59.91, "longitude": 10.75, "city": "Oslo", "region": "Oslo County"})"});
    alerts.answer(0).answer(0).answer(0);

    EXPECT_EQ(flow.runInteractive(alerts, http, tools), 0);

    ASSERT_EQ(alerts.shown.size(), 3u);
    EXPECT_EQ(alerts.shown[2].informativeText,
        "vesk is now your screensaver on every screen, showing the temperature in Oslo, Oslo County. It starts when your "
        "computer has been idle \u2014 you can change the timing in XScreenSaver's settings.");
    EXPECT_EQ(tools.launches, (std::vector<test::FakeSystemTools::Call> {{"xscreensaver-settings", {}}}));
    EXPECT_TRUE(fs::exists(settingsFile));
}

// A non-empty Wayland socket name wins even when an X display is set as well, and an empty string
// counts as unset. So ":0" with "" is X11, while "" with "" is no desktop at all.
TEST(InstallerDesktop, WaylandIsTheDesktopWhereACompositorNamedItsSocket)
{
    const struct {
        std::optional<std::string> display;
        std::optional<std::string> waylandDisplay;
        Desktop desktop;
    } rows[] = {
        {std::nullopt, "wayland-0", Desktop::Wayland},
        {":0", "/run/user/1000/wayland-1", Desktop::Wayland},
        {":0", "", Desktop::X11},
        {":1", std::nullopt, Desktop::X11},
        {"", "", Desktop::None},
        {std::nullopt, std::nullopt, Desktop::None},
    };
    for (const auto& row : rows)
        EXPECT_EQ(desktopOf({row.display, row.waylandDisplay, std::nullopt}), row.desktop)
            << row.display.value_or("unset") << " " << row.waylandDisplay.value_or("unset");
}

struct DaemonRow {
    const char* name;
    bool daemonRuns;
    const char* busOwner;  // of a bus name that another screen saver takes; empty for none
    bool daemonStarts;
    std::string resultLineEnd;
    std::string alertSentence;  // the final alert's last paragraph, when it adds one
};

class InstallerDaemonTest : public InstallerFlowTest, public ::testing::WithParamInterface<DaemonRow> {
protected:
    void SetUp() override
    {
        // The fixture lets xscreensaver-command succeed; once it is off the list, the flow finds
        // no running daemon.
        if (!GetParam().daemonRuns)
            tools.succeeding.clear();
        // Looks at the first character, which is the terminator when the row names no owner.
        if (*GetParam().busOwner)
            bus.owned = {GetParam().busOwner};
        tools.detachedLaunchesStart = GetParam().daemonStarts;
    }
};

TEST_P(InstallerDaemonTest, HeadlessTheResultLineSaysWhatBecameOfXScreenSaver)
{
    EXPECT_EQ(flow.runHeadless(out, err), 0);

    EXPECT_EQ(out.str(), "installed " + paths.saverDest + "; 0 screensaver slots set to vesk" + GetParam().resultLineEnd + "\n");
    EXPECT_EQ(err.str(), "");
}

TEST_P(InstallerDaemonTest, TheLastAlertSaysItInOneSentence)
{
    // The bundle holds no vesk-idle here, so no offer comes in between and the third alert is the
    // last.
    alerts.answer(0).answer(1).answer(1);

    EXPECT_EQ(flow.runInteractive(alerts, http, tools), 0);

    ASSERT_EQ(alerts.shown.size(), 3u);
    const std::string& text = alerts.shown[2].informativeText;
    if (GetParam().alertSentence.empty()) {
        EXPECT_EQ(text, noCityText);
    } else {
        EXPECT_EQ(text, noCityText + "\n\n" + GetParam().alertSentence);
    }
}

// In "OtherSaverInCharge" the daemon could be started, yet the taken bus name decides and
// XScreenSaver is reported as not running. "NotStarted" has a free bus, so there the failed launch
// is what gets reported.
INSTANTIATE_TEST_SUITE_P(States, InstallerDaemonTest,
    ::testing::Values(DaemonRow {"Running", true, "", true, "", ""},
        DaemonRow {"Started", false, "", true, "; XScreenSaver started, and starts with every session",
            "XScreenSaver, which shows vesk, now starts whenever you log in."},
        DaemonRow {"OtherSaverInCharge", false, "org.freedesktop.ScreenSaver", true,
            "; XScreenSaver is not running: org.freedesktop.ScreenSaver is in charge of this session",
            "XScreenSaver is not running here: another screen saver (org.freedesktop.ScreenSaver) is in charge of this "
            "session, so vesk will not appear when your computer has been idle."},
        DaemonRow {"NotStarted", false, "", false, "; XScreenSaver is not running and could not be started",
            "XScreenSaver is not running and could not be started, so vesk will not appear when your computer has been idle."}),
    [](const ::testing::TestParamInfo<DaemonRow>& info) { return std::string(info.param.name); });

// Where XScreenSaver cannot run, nobody asks after it or starts it.
TEST_F(InstallerFlowTest, OffX11TheDaemonIsLeftAlone)
{
    // The daemon must seem stopped: if it ran, no launch would be expected on X11 either, and the
    // checks below would prove less.
    tools.succeeding.clear();
    for (const Desktop desktop : {Desktop::Wayland, Desktop::None}) {
        InstallerFlow elsewhere {installer, desktop, daemon, idle};

        EXPECT_EQ(elsewhere.runHeadless(out, err), 0);
    }

    EXPECT_TRUE(tools.quietRuns.empty());
    EXPECT_TRUE(tools.detachedLaunches.empty());
    EXPECT_FALSE(fs::exists(paths.autostartFolder));
}

// Begins with a space because it is appended to a finished sentence.
const std::string idleDaemonText = " XScreenSaver does not run on Wayland: the section \u201CIDLE DAEMONS\u201D of "
                                   "vesk-saver's manual (man vesk-saver) shows how your idle daemon, such as swayidle or "
                                   "hypridle, starts vesk-saver when your computer has been idle.";

struct WaylandRow {
    const char* name;
    bool knowsThePlace;
    std::string text;
};

class WaylandInstallerFlowTest : public InstallerFlowTest, public ::testing::WithParamInterface<WaylandRow> {
protected:
    // The base fixture's own flow is fixed to X11, so this one is built from the same installer,
    // daemon and idle watcher.
    InstallerFlow waylandFlow {installer, Desktop::Wayland, daemon, idle};
};

TEST_P(WaylandInstallerFlowTest, TheLastAlertPointsToTheIdleDaemonInsteadOfXScreenSaversSettings)
{
    const WaylandRow& row = GetParam();
    if (row.knowsThePlace) {
        server.answer("/",
            test::HttpsTestServer::Answer {.status = 200,
                .headers = {},
                .body = R"({"latitude": 59.91, "longitude": 10.75, "city": "Oslo", "region": "Oslo County"})"});
    }
    // The first button of the last alert is "Done" here.
    alerts.answer(0).answer(row.knowsThePlace ? 0 : 1).answer(0);

    EXPECT_EQ(waylandFlow.runInteractive(alerts, http, tools), 0);

    ASSERT_EQ(alerts.shown.size(), 3u);
    EXPECT_EQ(alerts.shown[2].message, "vesk\u00B0 is ready");
    EXPECT_EQ(alerts.shown[2].informativeText, row.text);
    // With no settings button, index 0 is "Done", where on X11 it would open XScreenSaver's
    // settings.
    EXPECT_EQ(alerts.shown[2].buttons, (std::vector<std::string> {"Done"}));
    EXPECT_TRUE(tools.launches.empty());
    EXPECT_TRUE(fs::exists(paths.saverExecutable()));
}

// "NoCity" takes the second paragraph of the X11 text and puts it after a blank line, behind the
// pointer to the manual.
INSTANTIATE_TEST_SUITE_P(FinalAlert, WaylandInstallerFlowTest,
    ::testing::Values(
        WaylandRow {"PlaceChosen", true, "vesk is installed, showing the temperature in Oslo, Oslo County." + idleDaemonText},
        WaylandRow {
            "NoCity", false, "vesk is installed." + idleDaemonText + "\n\n" + noCityText.substr(noCityText.find("You haven't"))}),
    [](const ::testing::TestParamInfo<WaylandRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
