/*
 * Runs the built vesk as a child process and checks the status and the exact output of --version
 * and --help.
 */
#include "cli/CommandLineUsage.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

const std::string vesk = std::string(VESK_BINARY_DIR) + "/bin/vesk";

TEST(VeskProgram, SaysItsVersionAndItsUsage)
{
    const auto version = test::ChildProcess::run({vesk, "--version"});
    const auto help = test::ChildProcess::run({vesk, "--help"});

    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("vesk ") + VESK_PROJECT_VERSION + "\n");
    EXPECT_EQ(help.status, 0);
    // Compared with the function's own text, so rewording the usage needs no change here.
    EXPECT_EQ(help.output, commandLineUsage());
}

}  // namespace
}  // namespace vesk
