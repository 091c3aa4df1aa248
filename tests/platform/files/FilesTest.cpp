#include "platform/files/Files.h"

#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vesk {
namespace {

namespace fs = std::filesystem;

Data bytes(const std::string& text)
{
    return { text.begin(), text.end() };
}

std::string contents(const std::string& path)
{
    Data read;
    EXPECT_FALSE(Files::read(path, read));
    return { read.begin(), read.end() };
}

// Runs `write` in a child process that the kernel kills (SIGXFSZ) once a file it writes grows
// past 16 bytes, as a kill in the middle of a write would; returns the signal that ended it.
int runKilledMidWrite(const std::function<void()>& write)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit sixteenBytes { 16, 16 };
        ::setrlimit(RLIMIT_FSIZE, &sixteenBytes);
        write();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// Writes a file the plain way, as another program or an earlier run would have left it.
void put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The id of a process that has ended.
pid_t endedProcess()
{
    test::ChildProcess child({ "true" });
    child.wait();
    return child.pid();
}

const Data kilobyte(1024, 'x');

class FilesTest : public ::testing::Test {
protected:
    [[nodiscard]] std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            found.push_back(entry.path().filename().string());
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

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(target), "new");
}

TEST_F(FilesTest, AFolderThatCannotTakeTheFileReportsTheError)
{
    const auto error = Files::writeAtomically(folder.file("missing/Index.plist"), bytes("x"));

    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(names().empty());
}

TEST_F(FilesTest, WriteNewNeverOverwrites)
{
    const auto path = folder.file("backup.plist");
    ASSERT_FALSE(Files::writeNew(path, bytes("first")));

    EXPECT_EQ(Files::writeNew(path, bytes("second")), std::errc::file_exists);

    EXPECT_EQ(contents(path), "first");
}

TEST_F(FilesTest, WriteNewMakesAFileOnlyItsOwnerCanRead)
{
    const auto path = folder.file("xscreensaver-backup");
    ASSERT_FALSE(Files::writeNew(path, bytes("lock: True")));

    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(FilesTest, ReadingAMissingFileReportsTheError)
{
    Data read;
    EXPECT_EQ(Files::read(folder.file("absent"), read), std::errc::no_such_file_or_directory);
}

TEST_F(FilesTest, AWriteNewKilledMidwayLeavesNothingUnderTheNameAndTheNextWriteRemovesItsTemporary)
{
    const auto path = folder.file("xscreensaver-backup-2024-05-01T09:30:00Z");

    ASSERT_EQ(runKilledMidWrite([&] { (void)Files::writeNew(path, kilobyte); }), SIGXFSZ);

    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(names().size(), 1u);
    EXPECT_EQ(names()[0].rfind(".xscreensaver-backup-2024-05-01T09:30:00Z.vesk-partial-", 0), 0u);
    ASSERT_FALSE(Files::writeNew(path, bytes("whole")));
    EXPECT_EQ(contents(path), "whole");
    EXPECT_EQ(names(), (std::vector<std::string> { "xscreensaver-backup-2024-05-01T09:30:00Z" }));
}

TEST_F(FilesTest, AReplacementKilledMidwayKeepsTheOldContentAndTheNextWriteRemovesItsTemporary)
{
    const auto path = folder.file("Index.plist");
    ASSERT_FALSE(Files::writeAtomically(path, bytes("old")));

    ASSERT_EQ(runKilledMidWrite([&] { (void)Files::writeAtomically(path, kilobyte); }), SIGXFSZ);

    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(names().size(), 2u);
    ASSERT_FALSE(Files::writeAtomically(path, bytes("new")));
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(names(), (std::vector<std::string> { "Index.plist" }));
}

TEST_F(FilesTest, AWriteRemovesOnlyTheTemporariesOfEndedProcesses)
{
    const std::string ended = std::to_string(endedProcess());
    const std::string running = std::to_string(::getpid());
    struct Leftover {
        std::string name;
        bool removed;
    };
    const std::vector<Leftover> leftovers = {
        { ".prefs.vesk-partial-" + ended + "-aB3dE9", true },
        { ".other.vesk-partial-" + ended + "-Zz0zz0", true },
        { ".prefs.vesk-partial-" + running + "-aB3dE9", false },
        { "prefs.vesk-partial-" + ended + "-aB3dE9", false },
        { ".prefs.vesk-partial-" + ended + "-aB3dE", false },
        { ".prefs.vesk-partial-" + ended + "-aB3dE9.bak", false },
        { ".prefs.vesk-partial--aB3dE9", false },
        { ".prefs.aB3dE9", false },
    };
    for (const auto& leftover : leftovers)
        put(folder.file(leftover.name), "partial");
    fs::create_directory(folder.file(".vesk.saver.vesk-partial-" + ended + "-Qw12Er"));
    put(folder.file(".vesk.saver.vesk-partial-" + ended + "-Qw12Er/Info.plist"), "x");

    ASSERT_FALSE(Files::writeAtomically(folder.file("prefs"), bytes("whole")));

    for (const auto& leftover : leftovers)
        EXPECT_EQ(!fs::exists(folder.file(leftover.name)), leftover.removed) << leftover.name;
    EXPECT_FALSE(fs::exists(folder.file(".vesk.saver.vesk-partial-" + ended + "-Qw12Er")));
}

class ReplaceWithCopyTest : public FilesTest {
protected:
    ReplaceWithCopyTest()
    {
        fs::create_directories(source + "/Contents/Linux");
        put(source + "/Contents/Info.plist", "<plist/>");
        put(source + "/Contents/Linux/vesk-saver", "saver");
        fs::create_directory(destinationFolder);
    }

    test::TemporaryFolder sources;
    std::string source = sources.path() + "/vesk.saver";
    std::string destinationFolder = folder.file("Screen Savers");
    std::string destination = destinationFolder + "/vesk.saver";
};

TEST_F(ReplaceWithCopyTest, CopiesTheWholeFolderWhereNothingWas)
{
    ASSERT_FALSE(Files::replaceWithCopy(source, destination));

    EXPECT_EQ(contents(destination + "/Contents/Info.plist"), "<plist/>");
    EXPECT_EQ(contents(destination + "/Contents/Linux/vesk-saver"), "saver");
}

TEST_F(ReplaceWithCopyTest, ReplacesAnEarlierFolderOrFileAsAWhole)
{
    fs::create_directories(destination + "/Contents/Resources");
    put(destination + "/Contents/Resources/old-font.ttf", "old");
    put(destinationFolder + "/other.saver", "a file");

    ASSERT_FALSE(Files::replaceWithCopy(source, destination));
    ASSERT_FALSE(Files::replaceWithCopy(source, destinationFolder + "/other.saver"));

    EXPECT_FALSE(fs::exists(destination + "/Contents/Resources"));
    EXPECT_EQ(contents(destination + "/Contents/Linux/vesk-saver"), "saver");
    EXPECT_EQ(contents(destinationFolder + "/other.saver/Contents/Linux/vesk-saver"), "saver");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(destinationFolder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string> { "other.saver", "vesk.saver" }));
}

TEST_F(ReplaceWithCopyTest, ReplacementsAtTheSameTimeAllSucceed)
{
    constexpr int writers = 8;
    std::vector<std::error_code> errors(writers);
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 20 && !errors[static_cast<std::size_t>(i)]; ++round)
                errors[static_cast<std::size_t>(i)] = Files::replaceWithCopy(source, destination);
        });
    }
    for (auto& thread : threads)
        thread.join();

    for (const auto& error : errors)
        EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(contents(destination + "/Contents/Linux/vesk-saver"), "saver");
    EXPECT_EQ(std::distance(fs::directory_iterator(destinationFolder), fs::directory_iterator()), 1);
}

TEST_F(ReplaceWithCopyTest, AMissingSourceIsAnErrorThatLeavesTheDestinationAsItWas)
{
    ASSERT_FALSE(Files::replaceWithCopy(source, destination));

    EXPECT_TRUE(Files::replaceWithCopy(sources.path() + "/absent.saver", destination));

    EXPECT_EQ(contents(destination + "/Contents/Linux/vesk-saver"), "saver");
    EXPECT_EQ(std::distance(fs::directory_iterator(destinationFolder), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vesk
