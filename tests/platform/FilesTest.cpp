/*
 * Checks how Files reads and writes on a real file system, in a temporary folder made for each
 * test. The calls return an error code that is true when it holds an error, which is why success
 * is written as ASSERT_FALSE. Tests read results back through contents(), or list the folder with
 * names() to see what a write left behind.
 */
#include "platform/Files.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

namespace fs = std::filesystem;

Data bytes(const std::string& text)
{
    return { text.begin(), text.end() };
}

// A failed read is recorded but does not stop the test; the caller then compares whatever was
// read.
std::string contents(const std::string& path)
{
    Data read;
    EXPECT_FALSE(Files::read(path, read));
    return { read.begin(), read.end() };
}

class FilesTest : public ::testing::Test {
protected:
    [[nodiscard]] std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            found.push_back(entry.path().filename().string());
        // directory_iterator gives entries in no set order, so they are sorted to compare with a
        // fixed list.
        std::sort(found.begin(), found.end());
        return found;
    }

    test::TemporaryFolder folder;
};

TEST_F(FilesTest, ReplacesTheContentAndLeavesNoTemporaryFileBehind)
{
    const auto path = folder.file("Index.plist");
    ASSERT_FALSE(Files::writeAtomically(path, bytes("old")));

    ASSERT_FALSE(Files::writeAtomically(path, bytes("new content")));

    EXPECT_EQ(contents(path), "new content");
    EXPECT_EQ(names(), (std::vector<std::string> { "Index.plist" }));
}

TEST_F(FilesTest, KeepsThePermissionsOfTheOldFile)
{
    const auto path = folder.file("prefs");
    ASSERT_FALSE(Files::writeAtomically(path, bytes("old")));
    // Set by hand after the first write, so the check does not depend on the mode a new file gets.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);

    ASSERT_FALSE(Files::writeAtomically(path, bytes("new")));

    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FilesTest, WritesThroughASymbolicLink)
{
    fs::create_directory(folder.file("dotfiles"));
    const auto target = folder.file("dotfiles/xscreensaver");
    ASSERT_FALSE(Files::writeAtomically(target, bytes("old")));
    const auto link = folder.file(".xscreensaver");
    fs::create_symlink(target, link);

    ASSERT_FALSE(Files::writeAtomically(link, bytes("new")));

    // Renaming a new file over the link itself would leave a regular file here and the target with
    // its old content.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(target), "new");
}

TEST_F(FilesTest, AFolderThatCannotTakeTheFileReportsTheError)
{
    const auto error = Files::writeAtomically(folder.file("missing/Index.plist"), bytes("x"));

    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // The missing folder must not have been created either.
    EXPECT_TRUE(names().empty());
}

TEST_F(FilesTest, WriteNewNeverOverwrites)
{
    const auto path = folder.file("backup.plist");
    ASSERT_FALSE(Files::writeNew(path, bytes("first")));

    EXPECT_EQ(Files::writeNew(path, bytes("second")), std::errc::file_exists);

    // The refused write must also leave the first content untouched.
    EXPECT_EQ(contents(path), "first");
}

TEST_F(FilesTest, WriteNewMakesAFileOnlyItsOwnerCanRead)
{
    const auto path = folder.file("xscreensaver-backup");
    ASSERT_FALSE(Files::writeNew(path, bytes("lock: True")));

    // The mask keeps only the permission bits, and equality means group and others have none.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(FilesTest, ReadingAMissingFileReportsTheError)
{
    Data read;
    EXPECT_EQ(Files::read(folder.file("absent"), read), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace vesk
