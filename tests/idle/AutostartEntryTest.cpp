#include "idle/AutostartEntry.h"

#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace vesk {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const std::string& path)
{
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

TEST(AutostartEntry, LivesInTheConfigFolderOrUnderHomeWhenItIsUnsetOrRelative)
{
    EXPECT_EQ(AutostartEntry("/cfg", "/home/ann").path(), "/cfg/autostart/vesk-idle.desktop");
    EXPECT_EQ(AutostartEntry(std::nullopt, "/home/ann").path(), "/home/ann/.config/autostart/vesk-idle.desktop");
    EXPECT_EQ(AutostartEntry("cfg", "/home/ann").path(), "/home/ann/.config/autostart/vesk-idle.desktop");
}

TEST(AutostartEntry, InstallWritesTheEntryAndUninstallRemovesIt)
{
    test::TemporaryFolder folder;
    const AutostartEntry entry(folder.path(), "/nowhere");
    EXPECT_EQ(entry.install("/usr/bin/vesk-idle"), std::nullopt);
    EXPECT_EQ(contentOf(entry.path()), AutostartEntry::text("/usr/bin/vesk-idle"));
    EXPECT_NE(contentOf(entry.path()).find("\nExec=/usr/bin/vesk-idle\n"), std::string::npos);
    EXPECT_EQ(entry.uninstall(), std::nullopt);
    EXPECT_FALSE(fs::exists(entry.path()));
    EXPECT_EQ(entry.uninstall(), std::nullopt) << "an absent entry is no failure";
}

// The package's template is the entry the program writes, for vesk-idle on PATH.
TEST(AutostartEntry, ThePackagedTemplateIsTheEntryForTheInstalledProgram)
{
    EXPECT_EQ(contentOf(VESK_SOURCE_DIR "/packaging/vesk-idle.desktop"), AutostartEntry::text("/usr/bin/vesk-idle"));
}

TEST(AutostartEntry, AFolderInTheWayIsSaidAndNothingIsWritten)
{
    test::TemporaryFolder folder;
    std::ofstream(folder.file("autostart")) << "a file where the folder belongs";
    const AutostartEntry entry(folder.path(), "/nowhere");
    const auto failure = entry.install("/usr/bin/vesk-idle");
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find(entry.path()), std::string::npos) << *failure;
    EXPECT_EQ(contentOf(folder.file("autostart")), "a file where the folder belongs");
}

bool installed(const char* program)
{
    return test::ChildProcess::run({"sh", "-c", std::string("command -v ") + program}).status == 0;
}

// A home install runs vesk-idle from "~/Library/Screen Savers/…", and a home's name may hold
// any of the characters the Desktop Entry rules reserve: GLib's launcher, which starts the
// session's autostart entries on GNOME, must find the program by the entry's Exec.
TEST(AutostartEntry, TheDesktopStartsAProgramWhosePathHoldsReservedCharacters)
{
    if (!installed("gio") || !installed("desktop-file-validate"))
        GTEST_SKIP() << "needs gio and desktop-file-validate (scripts/setup installs them)";
    test::TemporaryFolder folder;
    const std::string odd = folder.file(R"(Screen Savers $HOME "q" 'a' `b` back\slash ~#;&|<>*?())");
    fs::create_directories(odd);
    const std::string program = odd + "/vesk-idle";
    const std::string marker = folder.file("started");
    std::ofstream(program) << "#!/bin/sh\nprintf '%s' \"$0\" > '" << marker << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    const AutostartEntry entry(folder.file("config"), "/nowhere");
    ASSERT_EQ(entry.install(program), std::nullopt);

    const auto validation = test::ChildProcess::run({"desktop-file-validate", entry.path()});
    EXPECT_EQ(validation.status, 0) << validation.output << validation.errors;
    const auto launch = test::ChildProcess::run({"gio", "launch", entry.path()});
    ASSERT_EQ(launch.status, 0) << launch.errors << contentOf(entry.path());
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(marker) && !contentOf(marker).empty(); }, 10));
    EXPECT_EQ(contentOf(marker), program);
}

// After the package or the home copy is removed, the session skips the entry left behind.
TEST(AutostartEntry, AnEntryWhoseProgramIsGoneStartsNothing)
{
    if (!installed("gio"))
        GTEST_SKIP() << "needs gio (scripts/setup installs it)";
    test::TemporaryFolder folder;
    const std::string program = folder.file("Screen Savers/vesk-idle");
    fs::create_directories(folder.file("Screen Savers"));
    const std::string marker = folder.file("started");
    std::ofstream(program) << "#!/bin/sh\ntouch '" << marker << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    const AutostartEntry entry(folder.file("config"), "/nowhere");
    ASSERT_EQ(entry.install(program), std::nullopt);
    ASSERT_EQ(test::ChildProcess::run({"gio", "launch", entry.path()}).status, 0) << "the program is there";
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(marker); }, 10));
    fs::remove(marker);
    fs::remove(program);

    EXPECT_NE(test::ChildProcess::run({"gio", "launch", entry.path()}).status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(fs::exists(marker));
}

// GLib's launcher finds no program whose path holds a percent sign, quoted as "%%" or not, and a
// line break would end the value: either entry would start nothing at login.
TEST(AutostartEntry, APathTheDesktopCannotStartIsRefusedAndNothingIsWritten)
{
    test::TemporaryFolder folder;
    const AutostartEntry entry(folder.path(), "/nowhere");
    for (const std::string program : {"/home/100%/vesk-idle", "/home/a\nb/vesk-idle"}) {
        const auto failure = entry.install(program);
        ASSERT_TRUE(failure.has_value()) << program;
        EXPECT_NE(failure->find(program), std::string::npos) << *failure;
        EXPECT_FALSE(fs::exists(entry.path()));
    }
}

}  // namespace
}  // namespace vesk
