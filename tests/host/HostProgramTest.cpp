#include "host/HostOptions.h"
#include "platform/Bundle.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vesk {
namespace {

const std::string saver = std::string(VESK_BINARY_DIR) + "/bin/vesk-saver";

TEST(HostProgram, HelpPrintsTheUsage)
{
    const auto result = test::ChildProcess::run({saver, "--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, HostOptions::usage());
    EXPECT_EQ(result.errors, "");
}

TEST(HostProgram, AWrongArgumentIsNamedWithTheUsageAndStatus2)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"--bogus"}, "unknown argument --bogus"},
        {{"--window", "wide"}, "--window needs WIDTHxHEIGHT, not wide"},
        {{"--snapshot", "a.png"}, "--snapshot needs --size WIDTHxHEIGHT and --at SECONDS"},
    };
    for (const auto& [arguments, error] : rows) {
        std::vector<std::string> command {saver};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto result = test::ChildProcess::run(command);
        EXPECT_EQ(result.status, 2) << error;
        EXPECT_EQ(result.errors, "vesk-saver: " + error + "\n" + HostOptions::usage());
        EXPECT_EQ(result.output, "");
    }
}

TEST(HostProgram, IsTheExecutableOfTheSaverBundle)
{
    const Bundle bundle(std::string(VESK_BINARY_DIR) + "/vesk.saver");
    EXPECT_EQ(bundle.identifier(), "app.vesk.vesk");
    EXPECT_EQ(bundle.infoString("NSPrincipalClass"), "PremiumStartupView");
    EXPECT_EQ(bundle.infoString("CFBundleShortVersionString"), VESK_PROJECT_VERSION);
    EXPECT_EQ(std::filesystem::canonical(saver), std::filesystem::canonical(bundle.path() + "/Contents/Linux/vesk-saver"));
    EXPECT_TRUE(std::filesystem::is_symlink(saver));
}

}  // namespace
}  // namespace vesk
