/*
 * Checks the ProcessStatus that Process::run returns, the arguments and descriptors a program
 * gets, and the session that launchDetached sets up. For the latter two, shell scripts do the
 * looking: they write what they see of themselves to a file in a temporary folder, which the test
 * then reads.
 */
#include "platform/files/Process.h"

#include "support/TemporaryFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk {
namespace {

TEST(ProcessTest, TellsAnExitStatusFromASignal)
{
    // Exit status 15 and SIGTERM, which is signal 15, share a number, so these rows show that the
    // kind of ending is part of the comparison.
    const struct {
        const char* name;
        const char* script;
        ProcessStatus expected;
    } rows[] = {
        {"success", "exit 0", ProcessStatus::exited(0)},
        {"failure", "exit 3", ProcessStatus::exited(3)},
        {"exit status 15", "exit 15", ProcessStatus::exited(15)},
        {"SIGTERM", "kill -TERM $$", ProcessStatus::signalled(15)},
        {"SIGKILL", "kill -KILL $$", ProcessStatus::signalled(9)},
    };
    for (const auto& row : rows) {
        const ProcessStatus status = Process::run("/bin/sh", {"-c", row.script});
        EXPECT_EQ(status, row.expected) << row.name;
        EXPECT_EQ(status.succeeded(), row.expected == ProcessStatus::exited(0)) << row.name;
    }
}

TEST(ProcessTest, AProgramThatCannotStartEndsUnknown)
{
    const ProcessStatus status = Process::run("/nonexistent/defaults", {"write"});
    EXPECT_EQ(status, ProcessStatus::unknown());
    EXPECT_EQ(status.exitStatus(), std::nullopt);
    EXPECT_EQ(status.signal(), std::nullopt);
    EXPECT_FALSE(Process::launch("vesk-no-such-program", {}));
}

TEST(ProcessTest, EachArgumentArrivesWholeWithoutAShell)
{
    test::TemporaryFolder folder;
    const std::string out = folder.file("arguments");
    const std::string tricky = "/Users/a b/Screen Savers/$(touch pwned); 'x'";

    // sh takes the first argument after its script as $0, here the output file, and the others as
    // "$@". One more shell in between would run the $(touch pwned).
    EXPECT_EQ(Process::run("/bin/sh", {"-c", "printf '%s\\n' \"$@\" > \"$0\"", out, tricky, "two"}), ProcessStatus::exited(0));

    std::ifstream file(out);
    std::stringstream contents;
    contents << file.rdbuf();
    EXPECT_EQ(contents.str(), tricky + "\ntwo\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

std::string contentsOf(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

TEST(ProcessTest, DiscardedOutputGoesToTheNullDevice)
{
    test::TemporaryFolder folder;
    const std::string out = folder.file("descriptors");

    // $$ is the shell itself, whose descriptors a command substitution leaves alone.
    const std::string script = "descriptors=$(readlink /proc/$$/fd/1 /proc/$$/fd/2); echo \"$descriptors\" > \"$0\"";
    const auto status = Process::run("sh", {"-c", script, out}, Process::Output::Discarded);

    EXPECT_EQ(status, ProcessStatus::exited(0));
    EXPECT_EQ(contentsOf(out), "/dev/null\n/dev/null\n");
}

// A daemon started from a terminal must neither hold the terminal nor die with its session.
TEST(ProcessTest, ADetachedProgramLeadsASessionOfItsOwnWithoutATerminal)
{
    test::TemporaryFolder folder;
    const std::string out = folder.file("detached");
    // Field 6 of /proc/PID/stat is the session id, which equals the process id in a session's
    // leader. The result goes to a .part file first and mv gives it its final name, so the test
    // can't read it half written.
    const std::string script = "descriptors=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2);"
                               " session=$(cut -d' ' -f6 /proc/$$/stat);"
                               " [ \"$session\" = $$ ] && leader=leader;"
                               " echo \"$descriptors\" \"$leader\" > \"$0.part\"; mv \"$0.part\" \"$0\"";

    ASSERT_TRUE(Process::launchDetached("sh", {"-c", script, out}));

    // There is no exit status to wait for here, so the appearance of the file tells that the
    // script has its result.
    ASSERT_TRUE(test::waitUntil([&] { return std::filesystem::exists(out); }));
    EXPECT_EQ(contentsOf(out), "/dev/null\n/dev/null\n/dev/null leader\n");
}

}  // namespace
}  // namespace vesk
