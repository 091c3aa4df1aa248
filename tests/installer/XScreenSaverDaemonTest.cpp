/*
 * Checks what ensureRunning does about the screen saver daemon, with fake system tools, a fake
 * session bus and temporary folders in place of the real desktop. The tests set what the fakes
 * report, call ensureRunning, then compare the returned state with the recorded launches and the
 * autostart entry on disk. A new entry is expected only after a launch that worked.
 */
#include "FakeSessionBus.h"
#include "FakeSystemTools.h"
#include "StoreFixtures.h"

#include "installer/XScreenSaverDaemon.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace vesk {
namespace {

namespace fs = std::filesystem;
using Kind = XScreenSaverState::Kind;
using test::StoreFixtures::readFile;
using test::StoreFixtures::writeFile;

class XScreenSaverDaemonTest : public ::testing::Test {
protected:
    // The folders are set after daemon is built, so they count only if it reads paths when
    // ensureRunning runs.
    XScreenSaverDaemonTest() { paths.systemAutostartFolders = {system.path() + "/first", system.path() + "/second"}; }

    [[nodiscard]] std::string userEntry() const { return paths.autostartFolder + "/xscreensaver.desktop"; }

    // The order matters: paths needs home, tools needs clock, and daemon needs paths, tools and
    // bus.
    test::TemporaryFolder home;
    test::TemporaryFolder system;
    InstallerPaths paths = InstallerPaths::underHome(home.path());
    ManualClock clock;
    test::FakeSystemTools tools {clock};
    test::FakeSessionBus bus;
    XScreenSaverDaemon daemon {paths, tools, bus};
};

const test::FakeSystemTools::Call startOfTheDaemon {"xscreensaver", {"--no-splash"}};

TEST_F(XScreenSaverDaemonTest, ARunningDaemonIsLeftAsItIs)
{
    tools.succeeding = {"xscreensaver-command"};

    const auto state = daemon.ensureRunning();

    EXPECT_EQ(state.kind, Kind::Running);
    EXPECT_EQ(tools.quietRuns, (std::vector<test::FakeSystemTools::Call> {{"xscreensaver-command", {"-version"}}}));
    EXPECT_TRUE(tools.detachedLaunches.empty());
    EXPECT_FALSE(fs::exists(userEntry()));
}

TEST_F(XScreenSaverDaemonTest, AnotherSaverInChargeIsNamedAndNothingStarts)
{
    const struct {
        const char* name;
        std::set<std::string> busNames;
        std::vector<std::string> programs;
        const char* owner;
    } rows[] = {
        {"a desktop's screen-saver service", {"org.freedesktop.ScreenSaver"}, {}, "org.freedesktop.ScreenSaver"},
        {"GNOME's", {"org.gnome.ScreenSaver", "org.gnome.Shell"}, {}, "org.gnome.ScreenSaver"},
        {"a saver program without a bus name", {}, {"bash", "xfce4-screensaver"}, "xfce4-screensaver"},
    };
    // The rows share one fixture, so both fakes are set anew each time, and a launch in one row
    // would also fail the rows after it.
    for (const auto& row : rows) {
        bus.owned = row.busNames;
        tools.running = row.programs;

        const auto state = daemon.ensureRunning();

        EXPECT_EQ(state.kind, Kind::OtherSaverInCharge) << row.name;
        // In the GNOME row two names are owned, and the screen saver's is reported, not the
        // shell's.
        EXPECT_EQ(state.detail, row.owner) << row.name;
        EXPECT_TRUE(tools.detachedLaunches.empty()) << row.name;
        EXPECT_FALSE(fs::exists(userEntry())) << row.name;
    }
}

TEST_F(XScreenSaverDaemonTest, AStoppedDaemonIsStartedAndStartsAtEveryLogin)
{
    // A program whose name merely starts like a saver's must not pass for one.
    tools.running = {"bash", "gnome-screensaver-helper"};

    const auto state = daemon.ensureRunning();

    EXPECT_EQ(state.kind, Kind::Started);
    EXPECT_EQ(tools.detachedLaunches, (std::vector<test::FakeSystemTools::Call> {startOfTheDaemon}));
    const std::string entry = readFile(userEntry());
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(entry.find("\nExec=xscreensaver --no-splash\n"), std::string::npos);
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
}

TEST_F(XScreenSaverDaemonTest, AnEntryTheUserOrTheSystemHasIsKept)
{
    // Using the second system folder shows that the search goes past the first.
    for (const std::string& existing : {paths.systemAutostartFolders[1] + "/xscreensaver.desktop", userEntry()}) {
        fs::remove_all(paths.autostartFolder);
        // Hidden=true switches an autostart entry off, so rewriting the file would undo the user's
        // choice.
        writeFile(existing, "[Desktop Entry]\nExec=xscreensaver -nosplash\nHidden=true\n");

        const auto state = daemon.ensureRunning();

        EXPECT_EQ(state.kind, Kind::Started) << existing;
        EXPECT_EQ(readFile(existing), "[Desktop Entry]\nExec=xscreensaver -nosplash\nHidden=true\n") << existing;
        if (existing != userEntry()) {
            EXPECT_FALSE(fs::exists(userEntry()));
        }
    }
}

TEST_F(XScreenSaverDaemonTest, ADaemonThatCannotStartGetsNoEntry)
{
    tools.detachedLaunchesStart = false;

    const auto state = daemon.ensureRunning();

    EXPECT_EQ(state.kind, Kind::NotStarted);
    EXPECT_FALSE(fs::exists(userEntry()));
}

TEST_F(XScreenSaverDaemonTest, AnEntryThatCannotBeWrittenIsSaidWithItsReason)
{
    // A plain file in the folder's place makes the write fail even for root, whom permission bits
    // would not stop.
    writeFile(home.path() + "/.config", "a file where the folder should be");

    const auto state = daemon.ensureRunning();

    EXPECT_EQ(state.kind, Kind::StartedOnlyNow);
    EXPECT_EQ(state.detail.rfind("Couldn't write " + userEntry() + ": ", 0), 0u) << state.detail;
    EXPECT_EQ(tools.detachedLaunches.size(), 1u);
}

}  // namespace
}  // namespace vesk
