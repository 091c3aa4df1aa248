/*
 * Runs the built installer as a child process and judges it from outside: by exit status, by the
 * exact text on both output streams and by the files it leaves. The base fixture gives each test a
 * temporary home and a private copy of the bundle; a test fills in the saver and the wallpaper
 * store, runs the program and reads the home back. Derived fixtures add damaged stores, irregular
 * files or a private session bus. The last tests look at the built bundle itself and at the help
 * text in two languages.
 */
#include "IrregularFiles.h"
#include "StoreFixtures.h"

#include "installer/XScreenSaverPreferences.h"
#include "platform/plist/PropertyList.h"
#include "support/ChildProcess.h"
#include "support/FakePrograms.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sys/resource.h>

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::StoreFixtures::readFile;
using test::StoreFixtures::writeFile;

// The built program, run from a throw-away bundle of its own so that each test decides what
// the bundle's resources hold.
class InstallerExecutableTest : public ::testing::Test {
protected:
    // Copies the program and its Info.plist but no resources, so the saver is missing until
    // giveTheBundleASaver() is called. Creating Contents/Linux first also creates the Contents
    // folder that Info.plist goes into.
    InstallerExecutableTest()
    {
        fs::create_directories(executable.parent_path());
        fs::copy_file(VESK_INSTALLER_BUNDLE "/Contents/Linux/vesk-installer", executable);
        fs::copy_file(VESK_INSTALLER_BUNDLE "/Contents/Info.plist", bundle + "/Contents/Info.plist");
        // The test's X server runs no XScreenSaver, and none may be started on it.
        programs.xscreensaverRuns(true);
    }

    void giveTheBundleASaver() { writeFile(bundle + "/Contents/Resources/vesk.saver/Contents/Linux/vesk-saver", "saver"); }

    void writeStore(const PropertyList& store)
    {
        // The binary form may contain zero bytes; building the string from a range of iterators
        // keeps them, where a C string would end at the first.
        const auto bytes = store.toBinary();
        writeFile(storePath, std::string(bytes.begin(), bytes.end()));
    }

    test::ChildProcess::Result run(const std::vector<std::string>& arguments)
    {
        // The child inherits the environment it is started in, so both variables have to stay set
        // until the run is over, which they do until this function returns.
        const test::ScopedEnvironment homeFolder("HOME", home.path());
        const test::ScopedEnvironment website("VESK_WEBSITE_URL", "https://vesk.example");
        return test::ChildProcess::run(command(arguments));
    }

    // As run(), for a run that could hang: one still going after the guard is ended, and fails.
    test::ChildProcess::Result runGuarded(const std::vector<std::string>& arguments)
    {
        const test::ScopedEnvironment homeFolder("HOME", home.path());
        const test::ScopedEnvironment website("VESK_WEBSITE_URL", "https://vesk.example");
        test::ChildProcess installer(command(arguments));
        if (!test::waitUntil([&] { return !installer.isRunning(); }))
            ADD_FAILURE() << "the installer still runs";
        // Also serves a run that has already ended: the tests that come through here expect the
        // installer's own exit status, 1, from it.
        const int status = installer.terminate();
        return {status, installer.output(), installer.errors()};
    }

    [[nodiscard]] std::vector<std::string> backups() const
    {
        std::vector<std::string> names;
        // Throws if the folder does not exist, so call this only where the run is expected to have
        // made a backup. Tests that expect none check that the folder is absent.
        for (const auto& entry : fs::directory_iterator(home.path() + "/Library/Application Support/vesk"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    [[nodiscard]] std::vector<std::string> command(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {executable.string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    }

    // The order of these members matters: the paths and environment values below are built from
    // home.path() and bundles.path(), and executable from bundle, so each has to follow what it
    // uses.
    test::TemporaryFolder home;
    test::TemporaryFolder bundles;
    test::FakePrograms programs;
    // Unset, so that the installer falls back to .local/share under the test's home, where the
    // expected saver command points, instead of the data folder of whoever runs the tests.
    test::ScopedEnvironment dataHome {"XDG_DATA_HOME", std::nullopt};
    test::ScopedEnvironment configHome {"XDG_CONFIG_HOME", home.path() + "/.config"};
    std::string bundle = bundles.path() + "/vesk-installer.app";
    fs::path executable = bundle + "/Contents/Linux/vesk-installer";
    std::string storePath = home.path() + "/Library/Application Support/com.apple.wallpaper/Store/Index.plist";
};

TEST_F(InstallerExecutableTest, SetsEverySlotOfTheStoreAndSaysHowMany)
{
    giveTheBundleASaver();
    const auto original = test::StoreFixtures::sevenSlotStore();
    writeStore(original);

    const auto outcome = run({"--apply"});

    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(
        outcome.output, "installed " + home.path() + "/Library/Screen Savers/vesk.saver; 7 screensaver slots set to vesk\n");
    EXPECT_EQ(outcome.errors.find("error:"), std::string::npos);
    EXPECT_EQ(readFile(home.path() + "/Library/Screen Savers/vesk.saver/Contents/Linux/vesk-saver"), "saver");
    // The Note of one display is no screensaver slot; finding it unchanged shows that the store
    // was edited and not written afresh.
    const auto store = *PropertyList::readFile(storePath);
    EXPECT_EQ(
        store.root().member("Spaces").member("space-B").member("Displays").member("B-display-1").member("Note").stringValue(),
        "B display 1");
    // These eight characters open every binary property list of this version, so the store has
    // kept its binary format and not become XML.
    EXPECT_EQ(readFile(storePath).substr(0, 8), "bplist00");
    // Exactly one backup, holding the store byte for byte as it was before the run.
    ASSERT_EQ(backups().size(), 1u);
    const auto originalBytes = original.toBinary();
    EXPECT_EQ(readFile(home.path() + "/Library/Application Support/vesk/" + backups()[0]),
        std::string(originalBytes.begin(), originalBytes.end()));
    EXPECT_NE(readFile(home.path() + "/.xscreensaver").find("\"vesk\"  " + home.path() + "/.local/share/vesk/vesk-saver -root"),
        std::string::npos);
}

TEST_F(InstallerExecutableTest, WithoutAStoreZeroSlotsAreSet)
{
    giveTheBundleASaver();

    // The arguments around --apply must not keep it from being carried out.
    const auto outcome = run({"--verbose", "--apply", "ignored"});

    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(
        outcome.output, "installed " + home.path() + "/Library/Screen Savers/vesk.saver; 0 screensaver slots set to vesk\n");
    EXPECT_FALSE(fs::exists(storePath));
}

TEST_F(InstallerExecutableTest, AMissingSaverIsOneErrorLineAndChangesNothing)
{
    writeStore(test::StoreFixtures::sevenSlotStore());
    // Taken before the run, to show that the missing saver is noticed before anything is touched:
    // the store keeps its bytes, and neither the Screen Savers folder nor .xscreensaver appears.
    const std::string before = readFile(storePath);

    const auto outcome = run({"--apply"});

    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.errors,
        "error: The screensaver is missing from this installer. Please download vesk again from https://vesk.example.\n");
    EXPECT_EQ(readFile(storePath), before);
    EXPECT_FALSE(fs::exists(home.path() + "/Library/Screen Savers"));
    EXPECT_FALSE(fs::exists(home.path() + "/.xscreensaver"));
}

TEST_F(InstallerExecutableTest, AStoreWhoseRootIsNoDictionaryIsAnErrorAfterItsBackup)
{
    giveTheBundleASaver();
    // A well-formed property list, but with an array at its root. It can be parsed, so the
    // installer gets as far as the backup before it gives up.
    writeStore(PropertyList::array());

    const auto outcome = run({"--apply"});

    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.errors, "error: Couldn't read the screensaver settings file of the wallpaper store.\n");
    ASSERT_EQ(backups().size(), 1u);
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // test for the prefix.
    EXPECT_EQ(backups()[0].rfind("wallpaper-store-backup-", 0), 0u);
}

// Runs the base fixture once for each store that StoreFixtures lists; each brings its own bytes
// and the error it has to cause.
class InstallerHostileStoreTest : public InstallerExecutableTest,
                                  public testing::WithParamInterface<test::StoreFixtures::HostileStore> {};

TEST_P(InstallerHostileStoreTest, IsOneErrorLineAndTheStoreIsLeftAsItWas)
{
    giveTheBundleASaver();
    const std::string bytes = GetParam().bytes();
    writeFile(storePath, bytes);

    const auto outcome = run({"--apply"});

    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.errors, "error: " + GetParam().errorFor(storePath) + "\n");
    EXPECT_EQ(readFile(storePath), bytes);
}

INSTANTIATE_TEST_SUITE_P(Stores, InstallerHostileStoreTest, testing::ValuesIn(test::StoreFixtures::hostileStores()),
    [](const auto& info) { return std::string(info.param.name); });

// The most memory any program this test ran has used at once, the installer among them.
std::size_t largestChildMemory()
{
    // RUSAGE_CHILDREN covers just the children that have ended and been waited for, so ask after
    // the run. For ru_maxrss it gives the largest single child, not a sum, and counts from the
    // start of the test process, so programs of earlier tests are included.
    rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    // Linux reports ru_maxrss in kilobytes: 50000 becomes 51200000 bytes.
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

class InstallerIrregularFileExecutableTest : public InstallerExecutableTest,
                                             public testing::WithParamInterface<test::IrregularFiles::IrregularFile> {
protected:
    // Without a saver the run would end with the missing-saver error before it came to the
    // irregular file.
    void SetUp() override { giveTheBundleASaver(); }

    std::string xscreensaverPath = home.path() + "/.xscreensaver";
};

TEST_P(InstallerIrregularFileExecutableTest, AsThePreferencesFileIsOneErrorLineAndNothingIsWritten)
{
    GetParam().make(xscreensaverPath);
    const std::string before = test::IrregularFiles::whatIsAt(xscreensaverPath);

    // Guarded because reading something that is not a regular file, such as a pipe without a
    // writer, can block for good.
    const auto outcome = runGuarded({"--apply"});

    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.errors, "error: " + GetParam().errorFor(xscreensaverPath) + "\n");
    // A program that had read maxBytes of the file into memory would reach this bound, so staying
    // below it shows that the file was turned down earlier.
    EXPECT_LT(largestChildMemory(), PropertyList::maxBytes);
    EXPECT_EQ(test::IrregularFiles::whatIsAt(xscreensaverPath), before);
    EXPECT_FALSE(fs::exists(home.path() + "/Library/Application Support/vesk"));
}

TEST_P(InstallerIrregularFileExecutableTest, AsTheStoreIsOneErrorLineAndNothingIsWritten)
{
    GetParam().make(storePath);
    const std::string before = test::IrregularFiles::whatIsAt(storePath);

    const auto outcome = runGuarded({"--apply"});

    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.errors, "error: " + GetParam().errorFor(storePath) + "\n");
    EXPECT_LT(largestChildMemory(), PropertyList::maxBytes);
    EXPECT_EQ(test::IrregularFiles::whatIsAt(storePath), before);
    // The store's folder lists nothing but Index.plist, so no temporary file was left beside it.
    EXPECT_EQ(test::IrregularFiles::whatIsAt(fs::path(storePath).parent_path().string()), "folder: Index.plist");
    // Unlike a store with the wrong root, this one is refused before a backup is made.
    EXPECT_FALSE(fs::exists(home.path() + "/Library/Application Support/vesk"));
}

INSTANTIATE_TEST_SUITE_P(IrregularFiles, InstallerIrregularFileExecutableTest,
    testing::ValuesIn(test::IrregularFiles::irregularFiles()), [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerExecutableTest, InstallersRunningAtOnceAllSucceed)
{
    giveTheBundleASaver();
    // Forty more files lengthen the copying, which gives the two installers more time to get in
    // each other's way.
    for (int font = 0; font < 40; ++font)
        writeFile(
            bundle + "/Contents/Resources/vesk.saver/Contents/Resources/Fonts/font-" + std::to_string(font) + ".ttf", "glyphs");
    writeFile(home.path() + "/.xscreensaver", "programs:\t\\\n\t\tmaze -root\t\\n\\\n\n");
    writeStore(test::StoreFixtures::sevenSlotStore());
    // Set here because the children are started directly and not through run(); both values last
    // for all the rounds.
    const test::ScopedEnvironment homeFolder("HOME", home.path());
    const test::ScopedEnvironment website("VESK_WEBSITE_URL", "https://vesk.example");

    // The first round installs into a home without the saver, the later ones replace what is
    // there.
    for (int round = 0; round < 3; ++round) {
        test::ChildProcess first({executable.string(), "--apply"});
        // Started before the first is waited for; otherwise the two would run one after the other.
        test::ChildProcess second({executable.string(), "--apply"});

        EXPECT_EQ(first.wait(), 0) << first.errors();
        EXPECT_EQ(second.wait(), 0) << second.errors();
    }

    EXPECT_EQ(readFile(home.path() + "/Library/Screen Savers/vesk.saver/Contents/Resources/Fonts/font-39.ttf"), "glyphs");
    const XScreenSaverPreferences preferences(readFile(home.path() + "/.xscreensaver"));
    // Six runs may add the saver just once: maze stays at index 0, and selected, which counts from
    // 0, names the new entry at index 1.
    ASSERT_EQ(preferences.programs().size(), 2u);
    EXPECT_EQ(preferences.programs()[0].command, "maze -root");
    EXPECT_EQ(preferences.value("selected"), "1");
    std::size_t leftovers = 0;
    // Looks through the whole home, since a partial file could be left beside any of the files
    // written.
    for (const auto& entry : fs::recursive_directory_iterator(home.path()))
        leftovers += entry.path().filename().string().find(".vesk-partial-") != std::string::npos ? 1 : 0;
    EXPECT_EQ(leftovers, 0u);
}

TEST_F(InstallerExecutableTest, VersionIsTheBundles)
{
    const auto outcome = run({"--version"});

    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, std::string("vesk-installer ") + VESK_PROJECT_VERSION + "\n");
}

// Qt would end the process with SIGABRT and its advice to reinstall; --apply needs no display.
TEST_F(InstallerExecutableTest, WithoutADisplayOnlyApplyRuns)
{
    giveTheBundleASaver();
    const test::ScopedEnvironment noX("DISPLAY", std::nullopt);
    const test::ScopedEnvironment noWayland("WAYLAND_DISPLAY", std::nullopt);
    // Has to be unset too: a platform such as offscreen would let Qt start without a display.
    const test::ScopedEnvironment noPlatform("QT_QPA_PLATFORM", std::nullopt);
    // Leaves a file behind when it is called, so the absence of that file at the end shows that
    // neither run asked XScreenSaver anything.
    programs.add("xscreensaver-command", "touch \"$HOME/asked\"; exit 1");

    const auto asking = run({});
    const auto applying = run({"--apply"});

    EXPECT_EQ(asking.status, 1);
    EXPECT_EQ(asking.errors,
        "vesk-installer: no display: set DISPLAY or WAYLAND_DISPLAY, or run vesk-installer --apply, which needs none\n");
    EXPECT_EQ(applying.status, 0) << applying.errors;
    EXPECT_EQ(
        applying.output, "installed " + home.path() + "/Library/Screen Savers/vesk.saver; 0 screensaver slots set to vesk\n");
    EXPECT_FALSE(fs::exists(home.path() + "/asked"));
}

// A stock X session runs no XScreenSaver daemon and starts none at login. Each test has a
// session bus of its own: what one puts on it, such as another screen saver, no other sees.
class InstallerDaemonExecutableTest : public InstallerExecutableTest {
protected:
    void SetUp() override
    {
        // The daemon prints its address as one line; waiting for the line break makes sure that
        // the address is complete. If it does not come, the fatal assertion keeps the test body
        // from running.
        ASSERT_TRUE(test::waitUntil([&] { return sessionBus.output().find('\n') != std::string::npos; })) << sessionBus.errors();
        const std::string address = sessionBus.output();
        // The address is known only once the daemon runs, hence the optional, filled in here with
        // the line without its line break.
        sessionBusAddress.emplace("DBUS_SESSION_BUS_ADDRESS", address.substr(0, address.find('\n')));
        giveTheBundleASaver();
        // Replaces the answer given in the base constructor, under which no daemon would need
        // starting.
        programs.xscreensaverRuns(false);
        // Stands in for the daemon and writes down its arguments, so a test can tell whether and
        // how it was started.
        programs.add("xscreensaver", "echo \"$@\" > \"$HOME/xscreensaver-started\"");
    }

    test::ChildProcess sessionBus {{"dbus-daemon", "--session", "--nofork", "--print-address"}};
    std::optional<test::ScopedEnvironment> sessionBusAddress;
    test::TemporaryFolder systemConfig;
    // An empty folder in place of the system's configuration, so that an autostart entry on the
    // machine running the tests cannot affect the outcome.
    test::ScopedEnvironment configDirs {"XDG_CONFIG_DIRS", systemConfig.path()};
    test::ScopedEnvironment display {"DISPLAY", ":0"};
    test::ScopedEnvironment noWayland {"WAYLAND_DISPLAY", std::nullopt};
};

TEST_F(InstallerDaemonExecutableTest, IsStartedForTheSessionAndAtEveryLogin)
{
    const auto outcome = run({"--apply"});

    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.output,
        "installed " + home.path()
            + "/Library/Screen Savers/vesk.saver; 0 screensaver slots set to vesk"
              "; XScreenSaver started, and starts with every session\n");
    // The daemon is started in the background, so the installer may have ended before the file
    // appears.
    EXPECT_TRUE(test::waitUntil([&] { return fs::exists(home.path() + "/xscreensaver-started"); }));
    EXPECT_EQ(readFile(home.path() + "/xscreensaver-started"), "--no-splash\n");
    // The line breaks on both sides make this match the whole Exec line and not a part of a longer
    // one.
    EXPECT_NE(readFile(home.path() + "/.config/autostart/xscreensaver.desktop").find("\nExec=xscreensaver --no-splash\n"),
        std::string::npos);
}

TEST_F(InstallerDaemonExecutableTest, IsLeftStoppedWhereAnotherScreenSaverOwnsTheSession)
{
    // A desktop's screen saver, as far as the session bus tells.
    test::ChildProcess otherSaver({"/usr/bin/python3", "-c",
        "from gi.repository import Gio, GLib\n"
        "Gio.bus_own_name(Gio.BusType.SESSION, 'org.freedesktop.ScreenSaver', 0, None, lambda *a: print('owned', flush=True), "
        "None)\n"
        "GLib.MainLoop().run()"});
    // The installer may run only once the name is owned, or it would find the session free. The
    // script flushes its output because Python holds back what it writes to a pipe.
    ASSERT_TRUE(test::waitUntil([&] { return otherSaver.output() == "owned\n"; })) << otherSaver.errors();

    const auto outcome = run({"--apply"});

    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.output,
        "installed " + home.path()
            + "/Library/Screen Savers/vesk.saver; 0 screensaver slots set to vesk"
              "; XScreenSaver is not running: org.freedesktop.ScreenSaver is in charge of this session\n");
    // Having another screen saver is no failure: vesk is installed and the status is 0, but the
    // daemon is neither started now nor entered for the next login.
    EXPECT_FALSE(fs::exists(home.path() + "/xscreensaver-started"));
    EXPECT_FALSE(fs::exists(home.path() + "/.config/autostart"));
}

TEST(InstallerBundleTest, TheBuiltBundleIsComplete)
{
    const std::string bundle = VESK_INSTALLER_BUNDLE;
    const auto info = PropertyList::readFile(bundle + "/Contents/Info.plist");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->root().member("CFBundleIdentifier").stringValue(), "app.vesk.installer");
    EXPECT_EQ(info->root().member("CFBundleShortVersionString").stringValue(), VESK_PROJECT_VERSION);
    // canonical() resolves symbolic links, so equal results mean that both paths lead to the same
    // file; the next check makes sure that the one in bin is the link.
    EXPECT_EQ(fs::canonical(VESK_BINARY_DIR "/bin/vesk-installer"), fs::canonical(bundle + "/Contents/Linux/vesk-installer"));
    EXPECT_TRUE(fs::is_symlink(VESK_BINARY_DIR "/bin/vesk-installer"));
}

TEST(InstallerBundleTest, ItsResourcesHoldACopyOfTheBuiltSaverBundle)
{
    const fs::path saver = VESK_SAVER_BUNDLE;
    const fs::path copy = VESK_INSTALLER_BUNDLE "/Contents/Resources/vesk.saver";
    if (!fs::exists(saver))
        GTEST_SKIP() << "no saver bundle has been built";
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(saver)) {
        if (entry.is_regular_file()) {
            // The path within the saver bundle names the same file within the copy; the contents
            // are compared, not times or sizes.
            const auto relative = fs::relative(entry.path(), saver);
            EXPECT_EQ(readFile((copy / relative).string()), readFile(entry.path().string())) << relative;
        }
    }
}

struct HelpLanguageRow {
    const char* name;
    const char* lang;
    // A string and not a plain pointer, as the test needs its length to cut the output to the same
    // size.
    std::string start;
};

class InstallerHelpTest : public ::testing::TestWithParam<HelpLanguageRow> {};

// The built program finds the catalogues among its bundle's resources.
TEST_P(InstallerHelpTest, ReadsInTheLanguageOfTheLocale)
{
    // These three take precedence over LANG when the language of messages is chosen, so one set on
    // the machine running the tests would override the row's locale.
    const test::ScopedEnvironment language("LANGUAGE", std::nullopt);
    const test::ScopedEnvironment all("LC_ALL", std::nullopt);
    const test::ScopedEnvironment messages("LC_MESSAGES", std::nullopt);
    const test::ScopedEnvironment lang("LANG", GetParam().lang);

    const auto outcome = test::ChildProcess::run({VESK_BINARY_DIR "/bin/vesk-installer", "--help"});

    EXPECT_EQ(outcome.status, 0);
    // Compares just the beginning, so the rest of the help can change without touching the rows;
    // the full output is shown on failure.
    EXPECT_EQ(outcome.output.substr(0, GetParam().start.size()), GetParam().start) << outcome.output;
}

// The name of each row becomes part of the test's name, where GoogleTest accepts only letters,
// digits and underscores, so the locale itself would not do.
INSTANTIATE_TEST_SUITE_P(Languages, InstallerHelpTest,
    testing::Values(HelpLanguageRow {"German", "de_DE.UTF-8", "Aufruf: vesk-installer             fragt zuerst"},
        HelpLanguageRow {"C", "C", "usage: vesk-installer             asks first"}),
    [](const ::testing::TestParamInfo<HelpLanguageRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
