#include "idle/AutostartEntry.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

}  // namespace
}  // namespace vesk
