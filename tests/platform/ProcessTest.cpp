/*
 * Runs small shell scripts through Process::run and checks the one int it returns: the exit
 * status, the signal's number, or -1 when the program can't start.
 */
#include "platform/Process.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk {
namespace {

TEST(ProcessTest, ReturnsTheExitStatus)
{
    EXPECT_EQ(Process::run("/bin/sh", { "-c", "exit 3" }), 3);
    EXPECT_EQ(Process::run("/bin/sh", { "-c", "exit 0" }), 0);
}

TEST(ProcessTest, AProgramThatCannotStartGivesMinusOne)
{
    EXPECT_EQ(Process::run("/nonexistent/defaults", { "write" }), -1);
    EXPECT_FALSE(Process::launch("vesk-no-such-program", {}));
}

TEST(ProcessTest, EachArgumentArrivesWholeWithoutAShell)
{
    test::TemporaryFolder folder;
    const std::string out = folder.file("arguments");
    const std::string tricky = "/Users/a b/Screen Savers/$(touch pwned); 'x'";

    // sh takes the first argument after the script as $0, here the output file, and the rest as
    // "$@". printf writes one line for each, so an argument split at a space would give more
    // lines.
    EXPECT_EQ(Process::run("/bin/sh", { "-c", "printf '%s\\n' \"$@\" > \"$0\"", out, tricky, "two" }), 0);

    std::ifstream file(out);
    std::stringstream contents;
    contents << file.rdbuf();
    EXPECT_EQ(contents.str(), tricky + "\ntwo\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(ProcessTest, ASignalEndingTheProgramIsReportedAsItsNumber)
{
    EXPECT_EQ(Process::run("/bin/sh", { "-c", "kill -TERM $$" }), 15);
}

}  // namespace
}  // namespace vesk
