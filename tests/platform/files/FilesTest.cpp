/*
 * Tests how Files reads, writes and copies in a real folder. The fixtures give each test a
 * temporary folder, and many tests look at the names in it as well as at the contents, to see
 * which temporary files a write leaves or removes. Interrupted writes are played out in a forked
 * child that the kernel kills, after which the parent inspects what remains.
 */
#include "platform/files/Files.h"

#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <ostream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vesk {
namespace {

namespace fs = std::filesystem;

Data bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

constexpr std::size_t megabyte = std::size_t {1} << 20;

std::string contents(const std::string& path)
{
    Data read;
    EXPECT_FALSE(Files::readRegular(path, megabyte, read));
    return {read.begin(), read.end()};
}

// Reads on a thread of its own, so that a read that waits on a pipe fails the test instead of
// hanging it: a writer that comes and goes after the guard ends the wait.
std::error_code readWithGuard(const std::string& path, std::size_t limit, Data& bytes)
{
    // The future of std::async waits for its thread even when it is destroyed, so a stuck read has
    // to be ended, not abandoned.
    auto reading = std::async(std::launch::async, [&] { return Files::readRegular(path, limit, bytes); });
    if (reading.wait_for(std::chrono::seconds(15)) == std::future_status::timeout) {
        // Opening the write end wakes a reader that waits for a writer, and closing it gives that
        // reader the end of the file. With O_NONBLOCK the open fails instead of waiting if no
        // reader is there.
        ADD_FAILURE() << "the read of " << path << " waited";
        ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    }
    return reading.get();
}

// Runs `write` in a child process that the kernel kills (SIGXFSZ) once a file it writes grows
// past 16 bytes, as a kill in the middle of a write would; returns the signal that ended it.
int runKilledMidWrite(const std::function<void()>& write)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // SIGXFSZ dumps core by default; a limit of 0 keeps the core file from being written.
        const rlimit noCore {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // The kernel cuts a write that crosses the limit down to what fits and sends SIGXFSZ for
        // the next one, which starts at the limit. Of 1024 bytes, 16 land in the file before the
        // child dies.
        const rlimit sixteenBytes {16, 16};
        ::setrlimit(RLIMIT_FSIZE, &sixteenBytes);
        // If the write does finish, _exit ends the child without exit handlers or destructors of
        // objects copied from the parent, and the caller gets 0 instead of a signal.
        write();
        ::_exit(0);
    }
    int status = 0;
    // A signal to the parent can interrupt waitpid with EINTR; without the retry, status would
    // still be 0 and read as a normal exit.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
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
    // The wait comes before the pid is returned; otherwise the child could still be running when a
    // test puts its id into a file name.
    test::ChildProcess child({"true"});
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
        // directory_iterator promises no order, and the tests compare whole lists.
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
    EXPECT_EQ(names(), (std::vector<std::string> {"Index.plist"}));
}

TEST_F(FilesTest, KeepsThePermissionsOfTheOldFile)
{
    const auto path = folder.file("prefs");
    ASSERT_FALSE(Files::writeAtomically(path, bytes("old")));
    // The write goes through a temporary file, so the old mode doesn't carry over by itself. 0600
    // is set by hand here for the second write to keep.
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

    // Replacing the link itself would leave a regular file at this name and the old content in
    // dotfiles.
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
    EXPECT_EQ(Files::readRegular(folder.file("absent"), megabyte, read), std::errc::no_such_file_or_directory);
}

TEST_F(FilesTest, AReadTakesAFileOfTheLimitAndRefusesOneByteMore)
{
    put(folder.file("fits"), "12345");
    put(folder.file("larger"), "123456");
    Data read;

    EXPECT_FALSE(Files::readRegular(folder.file("fits"), 5, read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "12345");
    EXPECT_EQ(Files::readRegular(folder.file("larger"), 5, read), std::errc::file_too_large);
    // The buffer still held "12345" from the call before, so this shows that a refused read
    // empties it.
    EXPECT_TRUE(read.empty());
}

// Files under /proc say they are empty and hold more.
TEST_F(FilesTest, AReadStopsAtTheLimitWhereTheSizeSaidLess)
{
    // The premise of the test: a check of the size alone would let this file through, as 0 is
    // below the limit of 16. The bytes have to be counted while they are read.
    ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
    Data read;

    EXPECT_EQ(Files::readRegular("/proc/self/status", 16, read), std::errc::file_too_large);
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(Files::readRegular("/proc/self/status", megabyte, read));
    EXPECT_EQ(std::string(read.begin(), read.end()).substr(0, 5), "Name:");
}

TEST_F(FilesTest, AReadFollowsALinkToARegularFile)
{
    put(folder.file("xscreensaver"), "lock: True");
    fs::create_symlink(folder.file("xscreensaver"), folder.file(".xscreensaver"));

    EXPECT_EQ(contents(folder.file(".xscreensaver")), "lock: True");
}

// What may stand where a regular file is expected, and the error its read ends with.
struct IrregularFile {
    // Becomes the last part of the test's name, where googletest allows letters, digits and
    // underscores and wants no duplicates.
    const char* name;
    std::function<void(const std::string& path)> make;
    std::error_code error;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IrregularFile.
void PrintTo(const IrregularFile& file, std::ostream* out)
{
    *out << file.name;
}

void makeFifo(const std::string& path)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

void makeSocket(const std::string& path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Strictly less, so that the zeroed address keeps a terminating null after the path, which
    // copy doesn't add.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    // bind creates the socket's entry in the folder, and the entry stays after the descriptor is
    // closed.
    EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(socket);
}

// The two devices deliver bytes without end, so the type has to be known before any reading.
// LinkLoop points at its own file name and so resolves to itself; that and the dangling link fail
// while the path is resolved, hence the system's errors instead of notARegularFile.
const IrregularFile irregularFiles[] = {
    {"Fifo", makeFifo, FileError::notARegularFile},
    {"LinkToDevZero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }, FileError::notARegularFile},
    {"LinkToDevUrandom", [](const std::string& path) { fs::create_symlink("/dev/urandom", path); }, FileError::notARegularFile},
    {"Folder", [](const std::string& path) { fs::create_directory(path); }, FileError::notARegularFile},
    {"Socket", makeSocket, FileError::notARegularFile},
    {"LinkLoop", [](const std::string& path) { fs::create_symlink(fs::path(path).filename(), path); },
        std::make_error_code(std::errc::too_many_symbolic_link_levels)},
    {"DanglingLink", [](const std::string& path) { fs::create_symlink("absent", path); },
        std::make_error_code(std::errc::no_such_file_or_directory)},
};

class IrregularFileTest : public FilesTest, public ::testing::WithParamInterface<IrregularFile> {};

TEST_P(IrregularFileTest, IsRefusedUnreadWithoutWaiting)
{
    const auto path = folder.file("Index.plist");
    GetParam().make(path);
    Data read;

    // The guard matters for the fifo: opening one for reading normally blocks until a writer opens
    // it.
    EXPECT_EQ(readWithGuard(path, megabyte, read), GetParam().error);

    EXPECT_TRUE(read.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, IrregularFileTest, ::testing::ValuesIn(irregularFiles),
    [](const ::testing::TestParamInfo<IrregularFile>& info) { return std::string(info.param.name); });

// The message ends a sentence such as "Couldn't read PATH: ...".
TEST(FileErrorTest, SaysWhatIsWrongWithTheFile)
{
    EXPECT_EQ(std::error_code(FileError::notARegularFile).message(), "it is not a regular file");
}

TEST_F(FilesTest, AWriteNewKilledMidwayLeavesNothingUnderTheNameAndTheNextWriteRemovesItsTemporary)
{
    const auto path = folder.file("xscreensaver-backup-2024-05-01T09:30:00Z");

    ASSERT_EQ(runKilledMidWrite([&] { (void)Files::writeNew(path, kilobyte); }), SIGXFSZ);

    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(names().size(), 1u);
    EXPECT_EQ(names()[0].rfind(".xscreensaver-backup-2024-05-01T09:30:00Z.vesk-partial-", 0), 0u);
    // The child named in the leftover has ended and been waited for, so this write can take the
    // leftover as abandoned and delete it.
    ASSERT_FALSE(Files::writeNew(path, bytes("whole")));
    EXPECT_EQ(contents(path), "whole");
    EXPECT_EQ(names(), (std::vector<std::string> {"xscreensaver-backup-2024-05-01T09:30:00Z"}));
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
    EXPECT_EQ(names(), (std::vector<std::string> {"Index.plist"}));
}

TEST_F(FilesTest, AWriteRemovesOnlyTheTemporariesOfEndedProcesses)
{
    const std::string ended = std::to_string(endedProcess());
    const std::string running = std::to_string(::getpid());
    struct Leftover {
        std::string name;
        bool removed;
    };
    // A temporary's name is a dot, the target's name, ".vesk-partial-", a process id, a dash and
    // six characters. The first two rows match with an ended process, and the second shows that
    // the target needn't be the file being written. The others each miss one point: the process
    // still runs, the leading dot is absent, there are five characters, something follows them,
    // the id is empty, or the marker is absent.
    const std::vector<Leftover> leftovers = {
        {".prefs.vesk-partial-" + ended + "-aB3dE9", true},
        {".other.vesk-partial-" + ended + "-Zz0zz0", true},
        {".prefs.vesk-partial-" + running + "-aB3dE9", false},
        {"prefs.vesk-partial-" + ended + "-aB3dE9", false},
        {".prefs.vesk-partial-" + ended + "-aB3dE", false},
        {".prefs.vesk-partial-" + ended + "-aB3dE9.bak", false},
        {".prefs.vesk-partial--aB3dE9", false},
        {".prefs.aB3dE9", false},
    };
    for (const auto& leftover : leftovers)
        put(folder.file(leftover.name), "partial");
    // A leftover can also be a folder with something in it, so its removal has to be recursive.
    fs::create_directory(folder.file(".vesk.saver.vesk-partial-" + ended + "-Qw12Er"));
    put(folder.file(".vesk.saver.vesk-partial-" + ended + "-Qw12Er/Info.plist"), "x");

    ASSERT_FALSE(Files::writeAtomically(folder.file("prefs"), bytes("whole")));

    for (const auto& leftover : leftovers)
        EXPECT_EQ(!fs::exists(folder.file(leftover.name)), leftover.removed) << leftover.name;
    EXPECT_FALSE(fs::exists(folder.file(".vesk.saver.vesk-partial-" + ended + "-Qw12Er")));
}

class ReplaceWithCopyTest : public FilesTest {
protected:
    // The members below are initialised in the order of their declaration and before this body
    // runs, so the paths are ready here. The destination itself isn't created.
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
    // Something the source doesn't have: a merge of the two folders would leave it behind.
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
    EXPECT_EQ(left, (std::vector<std::string> {"other.saver", "vesk.saver"}));
}

TEST_F(ReplaceWithCopyTest, ReplacementsAtTheSameTimeAllSucceed)
{
    constexpr int writers = 8;
    // One slot for each thread, sized before the threads start, so they write without a lock; join
    // orders those writes before the reads below.
    std::vector<std::error_code> errors(writers);
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i) {
        threads.emplace_back([&, i] {
            // A thread stops at its first error, which then stays in its slot instead of being
            // overwritten by a later success. Without errors that makes 8 * 20 = 160 replacements
            // of the same folder.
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

    // An error_code is true when it holds an error. The failure must come before the old folder is
    // given up, and nothing half copied may remain next to it.
    EXPECT_TRUE(Files::replaceWithCopy(sources.path() + "/absent.saver", destination));

    EXPECT_EQ(contents(destination + "/Contents/Linux/vesk-saver"), "saver");
    EXPECT_EQ(std::distance(fs::directory_iterator(destinationFolder), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vesk
