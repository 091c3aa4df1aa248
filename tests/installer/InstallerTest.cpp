/*
 * Runs the installer on a temporary home folder and checks what it leaves there: the copied saver,
 * the XScreenSaver preferences, the wallpaper store and the backups. A fake of the system tools
 * records the programs run and the waits, so a test prepares files and the fake's state, calls the
 * installer, then compares files and records. A hook on the fake can change the store in the
 * middle of a run, as the wallpaper agent would. The failure tests also check that what was
 * already there stays as it was.
 */
#include "FakeSystemTools.h"
#include "IrregularFiles.h"
#include "StoreFixtures.h"

#include "installer/Installer.h"
#include "installer/InstallerError.h"
#include "installer/XScreenSaverPreferences.h"
#include "platform/plist/MutablePlistNode.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::StoreFixtures::readFile;
using test::StoreFixtures::writeFile;

class InstallerTest : public ::testing::Test {
protected:
    InstallerTest()
    {
        writeFile(resource + "/Contents/Info.plist", "<plist/>");
        writeFile(resource + "/Contents/Linux/vesk-saver", "saver");
    }

    void writeStore(const PropertyList& store)
    {
        const auto bytes = store.toBinary();
        writeFile(paths.storePath, std::string(bytes.begin(), bytes.end()));
    }

    [[nodiscard]] std::size_t backupCount(const std::string& prefix) const
    {
        if (!fs::exists(paths.backupFolder))
            return 0;
        std::size_t count = 0;
        // A match at position 0 means that the name begins with the prefix. A half-written backup
        // begins with a dot and so is not counted.
        for (const auto& entry : fs::directory_iterator(paths.backupFolder))
            count += entry.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    // The wallpaper agent as it restarts: puts another saver into one display slot and drops
    // another display, so fewer slots than were written point to the saver.
    void agentUndoesSomeSlotsOnRestart(int restarts)
    {
        // Only a killall call reaches the increment, since the condition stops at its first true
        // part. With restarts 1 the first killall finds 0 and changes the store, the second finds
        // 1 and returns.
        tools.onRun = [this, restarts](const test::FakeSystemTools::Call& call) {
            if (call.program != "/usr/bin/killall" || restartsSeen++ >= restarts)
                return;
            // The store has to exist by now, so a test using this hook writes one first.
            auto store = *PropertyList::readFile(paths.storePath);
            auto spaces = store.mutableRoot().member("Spaces");
            spaces.member("space-A")
                .member("Displays")
                .member("A-display-1")
                .setMember("Idle", test::StoreFixtures::otherIdleNode());
            auto oneDisplay = PropertyList::dictionary();
            oneDisplay.mutableRoot().setMember(
                "B-display-2", PropertyList::copyOf(spaces.member("space-B").member("Displays").member("B-display-2").view()));
            spaces.member("space-B").setMember("Displays", std::move(oneDisplay));
            writeStore(store);
        };
    }

    // The order of these members matters: paths needs home, tools needs clock, and installer needs
    // paths, resource, tools and clock.
    test::TemporaryFolder home;
    test::TemporaryFolder installerResources;
    test::ScopedEnvironment website {"VESK_WEBSITE_URL", "https://vesk.example"};
    std::string resource = installerResources.path() + "/vesk.saver";
    InstallerPaths paths = InstallerPaths::underHome(home.path());
    // This is 2024-05-01 at 09:30:00 UTC, the time in the backup name that a test below expects.
    ManualClock clock {1'714'555'800.0};
    test::FakeSystemTools tools = agentRuns();
    Installer installer {paths, resource, tools, clock};
    int restartsSeen = 0;

private:
    // Called while the members are being initialised, so it may use only those declared before
    // tools, here clock.
    test::FakeSystemTools agentRuns()
    {
        test::FakeSystemTools running {clock};
        running.running = {"bash", "WallpaperAgent"};
        return running;
    }
};

TEST_F(InstallerTest, CopiesTheSaverIntoANewScreenSaversFolder)
{
    installer.installSaver();

    EXPECT_EQ(readFile(paths.saverDest + "/Contents/Linux/vesk-saver"), "saver");
    EXPECT_EQ(readFile(paths.saverDest + "/Contents/Info.plist"), "<plist/>");
}

TEST_F(InstallerTest, AnEarlierCopyIsReplacedAsAWhole)
{
    writeFile(paths.saverDest + "/Contents/Resources/old-font.ttf", "old");
    writeFile(paths.saverDest + "/Contents/Linux/vesk-saver", "old saver");

    installer.installSaver();

    // A file that only the earlier copy had must go, which merging the new folder into the old one
    // would not achieve.
    EXPECT_FALSE(fs::exists(paths.saverDest + "/Contents/Resources/old-font.ttf"));
    EXPECT_EQ(readFile(paths.saverDest + "/Contents/Linux/vesk-saver"), "saver");
}

TEST_F(InstallerTest, AMissingSaverResourceFailsBeforeAnythingChanges)
{
    Installer withoutSaver(paths, installerResources.path() + "/absent.saver", tools, clock);
    writeStore(test::StoreFixtures::sevenSlotStore());
    const std::string store = readFile(paths.storePath);

    try {
        withoutSaver.applyEverything();
        FAIL() << "no error";
    } catch (const InstallerError& error) {
        EXPECT_STREQ(error.what(),
            "The screensaver is missing from this installer. Please download vesk again from https://vesk.example.");
        EXPECT_EQ(error.code(), InstallerError::saverMissing);
    }
    // The saver has to be looked for before the first step, because a later failure would leave a
    // home that is half set up. Hence the checks for no program run, no folder, no preferences, no
    // backup and an unchanged store.
    EXPECT_TRUE(tools.runs.empty());
    EXPECT_FALSE(fs::exists(home.path() + "/Library/Screen Savers"));
    EXPECT_FALSE(fs::exists(paths.xscreensaverPath));
    EXPECT_FALSE(fs::exists(paths.backupFolder));
    EXPECT_EQ(readFile(paths.storePath), store);
}

TEST_F(InstallerTest, TheClassicPreferenceGetsTheDestinationAsOneArgument)
{
    installer.selectLegacyModule();

    ASSERT_EQ(tools.runs.size(), 1u);
    EXPECT_EQ(tools.runs[0].program, "/usr/bin/defaults");
    // The arguments are separate strings and not one shell line, so spaces in the destination need
    // no quoting.
    EXPECT_EQ(tools.runs[0].arguments,
        (std::vector<std::string> {"-currentHost", "write", "com.apple.screensaver", "moduleDict", "-dict", "moduleName", "vesk",
            "path", paths.saverDest, "type", "0"}));
}

TEST_F(InstallerTest, ToolsThatCannotStartAreIgnored)
{
    tools.runStatus = ProcessStatus::unknown();
    writeStore(test::StoreFixtures::sevenSlotStore());

    EXPECT_EQ(installer.applyEverything(), 7);

    // The preference is written before the agent is restarted. The first call is compared with its
    // own arguments, so only its program and its place count here.
    EXPECT_EQ(tools.runs,
        (std::vector<test::FakeSystemTools::Call> {
            {"/usr/bin/defaults", tools.runs[0].arguments},
            {"/usr/bin/killall", {"WallpaperAgent"}},
        }));
    EXPECT_EQ(tools.sleeps, (std::vector<double> {1.5}));
    EXPECT_EQ(backupCount("wallpaper-store-backup-"), 1u);
}

TEST_F(InstallerTest, WithoutAStoreTheAgentIsRestartedOnceAndNoSlotIsSet)
{
    EXPECT_EQ(installer.applyEverything(), 0);

    EXPECT_EQ(tools.runs.size(), 2u);
    EXPECT_EQ(tools.sleeps.size(), 1u);
    EXPECT_FALSE(fs::exists(paths.storePath));
}

TEST_F(InstallerTest, WithoutARunningAgentNothingIsRestartedOrWaitedFor)
{
    // A name that merely begins with the agent's must not match, or the installer would restart
    // and wait for nothing.
    tools.running = {"bash", "WallpaperAgentHelper"};
    writeStore(test::StoreFixtures::sevenSlotStore());

    EXPECT_EQ(installer.applyEverything(), 7);

    EXPECT_EQ(tools.runs, (std::vector<test::FakeSystemTools::Call> {{"/usr/bin/defaults", tools.runs.at(0).arguments}}));
    EXPECT_TRUE(tools.sleeps.empty());
}

TEST_F(InstallerTest, FewerSaverSlotsAfterTheRestartMeanOneMoreRewriteWhoseCountIsReported)
{
    writeStore(test::StoreFixtures::sevenSlotStore());
    agentUndoesSomeSlotsOnRestart(1);

    // The first rewrite sets 7 slots, then the agent replaces one and drops another, leaving 5.
    // The second rewrite finds 6 slots, sets the replaced one again and reports 6; the dropped
    // display does not come back.
    EXPECT_EQ(installer.applyEverything(), 6);

    EXPECT_EQ(backupCount("wallpaper-store-backup-"), 2u);
    EXPECT_EQ(
        std::count(tools.runs.begin(), tools.runs.end(), test::FakeSystemTools::Call {"/usr/bin/killall", {"WallpaperAgent"}}),
        2);
    EXPECT_EQ(tools.sleeps, (std::vector<double> {1.5, 1.5}));
    WallpaperStore store(paths, clock);
    EXPECT_EQ(store.veskSlotCount(), 6);
}

TEST_F(InstallerTest, ThereIsNoThirdRewrite)
{
    writeStore(test::StoreFixtures::sevenSlotStore());
    // The agent undoes slots after the second restart too. The result stays the 6 of the second
    // rewrite, and two backups and two waits show that no further attempt followed, so an agent
    // that keeps undoing cannot hold the installer in a loop.
    agentUndoesSomeSlotsOnRestart(2);

    EXPECT_EQ(installer.applyEverything(), 6);

    EXPECT_EQ(backupCount("wallpaper-store-backup-"), 2u);
    EXPECT_EQ(tools.sleeps.size(), 2u);
}

TEST_F(InstallerTest, SelectsTheInstalledSaverInXScreenSaverAndKeepsTheOldFile)
{
    // In the file, the two characters backslash and n end an entry, and a backslash at the end of
    // a line continues the value on the next.
    const std::string mine = "timeout:\t0:05:00\nprograms:\t\\\n\t\tmaze -root\t\\n\\\n\n";
    writeFile(paths.xscreensaverPath, mine);

    // The second run has to recognise the entry of the first; otherwise programs would hold three.
    installer.applyEverything();
    installer.applyEverything();

    const XScreenSaverPreferences preferences(readFile(paths.xscreensaverPath));
    const auto programs = preferences.programs();
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].command, "maze -root");
    EXPECT_EQ(programs[1].command, paths.saverLink + " -root");
    EXPECT_EQ(fs::read_symlink(paths.saverLink), paths.saverExecutable());
    // The index counts from zero: maze is 0, the saver 1.
    EXPECT_EQ(preferences.value("selected"), "1");
    EXPECT_EQ(preferences.value("mode"), "one");
    EXPECT_EQ(preferences.value("timeout"), "0:05:00");
    ASSERT_EQ(backupCount("xscreensaver-backup-"), 2u);
    // The backup with the clock's starting time is that of the first run, and so holds the user's
    // own text and not the installer's.
    EXPECT_EQ(readFile(paths.backupFolder + "/xscreensaver-backup-2024-05-01T09:30:00Z"), mine);
}

// Each installation once added a line feed to this file.
TEST_F(InstallerTest, ASecondInstallationLeavesThePreferencesFileByteForByte)
{
    // Two entries for the saver, with a carriage return where a line feed would continue the value
    // and no line feed at the end. The first run reduces them to one, and from then on the text
    // must not change.
    writeFile(paths.xscreensaverPath, "programs:/bin/vesk-saver\\n\\\r\\n/bin/vesk-saver");
    installer.applyEverything();
    const std::string once = readFile(paths.xscreensaverPath);

    installer.applyEverything();

    EXPECT_EQ(readFile(paths.xscreensaverPath), once);
    EXPECT_EQ(XScreenSaverPreferences(once).programs().size(), 1u);
    EXPECT_EQ(backupCount("xscreensaver-backup-"), 2u);
}

// XScreenSaver runs a command whose first word is a file, and its settings find the saver's
// description and preview by that word's file name.
TEST_F(InstallerTest, XScreenSaverRunsTheSaverByAPathWithoutSpacesWhereOneCanBeMade)
{
    // A link path without spaces is the first word as it stands; a space in it makes env the first
    // word and the path its quoted argument. Where no link can be made, env gets the executable in
    // the installed bundle.
    const struct {
        const char* name;
        std::string link;
        bool linkCanBeMade;
        std::string command;
    } rows[] = {
        {"a link", home.path() + "/share/vesk/vesk-saver", true, home.path() + "/share/vesk/vesk-saver -root"},
        {"a link whose path needs quotes", home.path() + "/my data/vesk/vesk-saver", true,
            "env '" + home.path() + "/my data/vesk/vesk-saver' -root"},
        {"no link", home.path() + "/blocked/vesk/vesk-saver", false, "env '" + paths.saverExecutable() + "' -root"},
    };
    writeFile(home.path() + "/blocked", "a file where a folder should be");
    // An earlier installation's entry, which ran the saver through env.
    writeFile(paths.xscreensaverPath,
        "programs:\t\\\n\t\tmaze -root\t\\n\\\n\t\t\"vesk\"  env '" + paths.saverExecutable() + "' -root\\n\n");
    // The rows share one preferences file, so each starts from the entry the row before it left.
    // Two programs after each row show that the saver's entry was replaced and not added.
    for (const auto& row : rows) {
        InstallerPaths elsewhere = paths;
        elsewhere.saverLink = row.link;
        Installer linking(elsewhere, resource, tools, clock);

        linking.applyEverything();

        const auto programs = XScreenSaverPreferences(readFile(paths.xscreensaverPath)).programs();
        ASSERT_EQ(programs.size(), 2u) << row.name;
        EXPECT_EQ(programs[1].command, row.command) << row.name;
        EXPECT_EQ(fs::is_symlink(row.link), row.linkCanBeMade) << row.name;
    }
}

TEST_F(InstallerTest, AMissingXScreenSaverFileIsCreatedWithoutABackup)
{
    installer.applyEverything();

    const XScreenSaverPreferences preferences(readFile(paths.xscreensaverPath));
    ASSERT_EQ(preferences.programs().size(), 1u);
    EXPECT_TRUE(XScreenSaverPreferences::runsVesk(preferences.programs()[0]));
    EXPECT_EQ(preferences.value("selected"), "0");
    EXPECT_EQ(backupCount("xscreensaver-backup-"), 0u);
}

TEST_F(InstallerTest, ADanglingPreferencesLinkIsAnErrorThatNamesItAndIsLeftAlone)
{
    const std::string target = home.path() + "/dotfiles/xscreensaver";
    fs::create_symlink(target, paths.xscreensaverPath);

    try {
        installer.selectInXScreenSaver();
        FAIL() << "no error";
    } catch (const InstallerError& error) {
        EXPECT_EQ(std::string(error.what()),
            "Couldn't read " + paths.xscreensaverPath + ": it is a symbolic link to " + target + ", which does not exist.");
    }
    EXPECT_TRUE(fs::is_symlink(paths.xscreensaverPath));
    EXPECT_EQ(fs::read_symlink(paths.xscreensaverPath), target);
    EXPECT_FALSE(fs::exists(home.path() + "/dotfiles"));
    EXPECT_EQ(backupCount("xscreensaver-backup-"), 0u);
}

// A file where a folder of the store's path should be leaves no room for a store.
TEST_F(InstallerTest, AStoreBehindAFileWhereItsFolderShouldBeIsNoStore)
{
    writeFile(home.path() + "/Library/Application Support/com.apple.wallpaper", "a file where a folder should be");

    // The path fails on a folder that is a file, not on a missing name, and still counts as no
    // store: zero slots and no error.
    EXPECT_EQ(installer.applyEverything(), 0);

    EXPECT_EQ(readFile(home.path() + "/Library/Application Support/com.apple.wallpaper"), "a file where a folder should be");
    EXPECT_EQ(backupCount("wallpaper-store-backup-"), 0u);
}

class InstallerIrregularFileTest : public InstallerTest,
                                   public ::testing::WithParamInterface<test::IrregularFiles::IrregularFile> {};

TEST_P(InstallerIrregularFileTest, AsThePreferencesFileIsAnErrorThatNamesItAndNothingIsWritten)
{
    GetParam().make(paths.xscreensaverPath);
    const std::string before = test::IrregularFiles::whatIsAt(paths.xscreensaverPath);

    // Run through errorOf, since opening a pipe that has no writer could otherwise block the test
    // for good.
    const std::string error = test::IrregularFiles::errorOf([this] { installer.applyEverything(); }, paths.xscreensaverPath);

    EXPECT_EQ(error, GetParam().errorFor(paths.xscreensaverPath));
    EXPECT_EQ(test::IrregularFiles::whatIsAt(paths.xscreensaverPath), before);
    EXPECT_EQ(backupCount("xscreensaver-backup-"), 0u);
}

TEST_P(InstallerIrregularFileTest, AsTheStoreIsAnErrorThatNamesItAndNothingIsWritten)
{
    GetParam().make(paths.storePath);
    const std::string before = test::IrregularFiles::whatIsAt(paths.storePath);

    const std::string error = test::IrregularFiles::errorOf([this] { installer.applyEverything(); }, paths.storePath);

    EXPECT_EQ(error, GetParam().errorFor(paths.storePath));
    EXPECT_EQ(test::IrregularFiles::whatIsAt(paths.storePath), before);
    // The folder may hold nothing but the store's own name, so no partial file was left beside it.
    EXPECT_EQ(test::IrregularFiles::whatIsAt(fs::path(paths.storePath).parent_path().string()), "folder: Index.plist");
    EXPECT_EQ(backupCount("wallpaper-store-backup-"), 0u);
    EXPECT_EQ(
        std::count_if(tools.runs.begin(), tools.runs.end(), [](const auto& run) { return run.program == "/usr/bin/killall"; }),
        0);
}

INSTANTIATE_TEST_SUITE_P(IrregularFiles, InstallerIrregularFileTest, ::testing::ValuesIn(test::IrregularFiles::irregularFiles()),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerTest, APreferencesFileLargerThanAnyOfXScreenSaversIsAnErrorAndKeptUnread)
{
    writeFile(paths.xscreensaverPath, "lock:\tTrue\n");
    // Resizing takes the file one byte past the limit without writing the contents; the added part
    // reads as zeros.
    fs::resize_file(paths.xscreensaverPath, XScreenSaverPreferences::maxBytes + 1);

    try {
        installer.selectInXScreenSaver();
        FAIL() << "no error";
    } catch (const InstallerError& error) {
        EXPECT_EQ(std::string(error.what()), "Couldn't read " + paths.xscreensaverPath + ": File too large.");
    }
    EXPECT_EQ(fs::file_size(paths.xscreensaverPath), XScreenSaverPreferences::maxBytes + 1);
    EXPECT_EQ(backupCount("xscreensaver-backup-"), 0u);
}

TEST_F(InstallerTest, TheNextRunRemovesWhatAKilledRunLeftHalfWritten)
{
    // The mark carries the number of a process that has already ended, as a killed installer's
    // would.
    test::ChildProcess killedRun({"true"});
    killedRun.wait();
    const std::string mark = ".vesk-partial-" + std::to_string(killedRun.pid()) + "-";
    writeStore(test::StoreFixtures::sevenSlotStore());
    // One leftover in each of four folders the installer writes to: the home folder, the backups,
    // the store's folder and the saver's, where the leftover is itself a folder.
    const std::vector<std::string> leftovers = {
        home.path() + "/.xscreensaver" + mark + "a1B2c3",
        paths.backupFolder + "/.xscreensaver-backup-2024-05-01T09:30:00Z" + mark + "d4E5f6",
        fs::path(paths.storePath).parent_path().string() + "/.Index.plist" + mark + "g7H8i9",
        fs::path(paths.saverDest).parent_path().string() + "/.vesk.saver" + mark + "j0K1l2/Contents/Info.plist",
    };
    for (const auto& leftover : leftovers)
        writeFile(leftover, "half");
    // The name shares the beginning but lacks the mark, so the clean-up must leave it.
    const std::string usersOwn = home.path() + "/.xscreensaver.old";
    writeFile(usersOwn, "mine");

    installer.applyEverything();

    for (const auto& leftover : leftovers)
        EXPECT_FALSE(fs::exists(leftover)) << leftover;
    EXPECT_FALSE(fs::exists(fs::path(paths.saverDest).parent_path().string() + "/.vesk.saver" + mark + "j0K1l2"));
    EXPECT_EQ(readFile(usersOwn), "mine");
    EXPECT_EQ(backupCount("xscreensaver-backup-"), 0u);
    EXPECT_EQ(backupCount("wallpaper-store-backup-"), 1u);
}

}  // namespace
}  // namespace vesk
