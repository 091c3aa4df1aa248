/*
 * Runs the built vesk-saver as a child process and checks what its caller sees: exit status,
 * output and errors. Help and version end with 0, a missing display or a picture that cannot be
 * written with 1, and wrong arguments with 2. The last test starts nothing and checks that the
 * program is the executable inside the saver bundle.
 */
#include "SaverProgramTest.h"

#include "host/HostOptions.h"
#include "platform/files/Bundle.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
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
        // The usage follows the message among the errors and the output stays empty, whereas
        // "--help" prints the same usage as output.
        EXPECT_EQ(result.errors, "vesk-saver: " + error + "\n" + HostOptions::usage());
        EXPECT_EQ(result.output, "");
    }
}

TEST(HostProgram, VersionIsTheBundles)
{
    const auto result = test::ChildProcess::run({saver, "--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, std::string("vesk-saver ") + VESK_PROJECT_VERSION + "\n");
    EXPECT_EQ(result.errors, "");
}

// Qt would end the process with SIGABRT and its advice to reinstall.
TEST(HostProgram, WithoutADisplayEveryModeOnAScreenSaysSoAndEndsWithStatus1)
{
    // The child inherits this environment, so the variables must be gone before it starts.
    // QT_QPA_PLATFORM goes too: a platform such as offscreen would let Qt start without a display.
    const test::ScopedEnvironment noX("DISPLAY", std::nullopt);
    const test::ScopedEnvironment noWayland("WAYLAND_DISPLAY", std::nullopt);
    const test::ScopedEnvironment noPlatform("QT_QPA_PLATFORM", std::nullopt);
    const std::vector<std::vector<std::string>> modes = {{}, {"--window"}, {"--preview"}, {"--options"}, {"-root"}};
    for (const auto& arguments : modes) {
        std::vector<std::string> command {saver};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto result = test::ChildProcess::run(command);
        // Names the failing mode by its last word; for full screen, which has no arguments, that
        // is the program's path.
        EXPECT_EQ(result.status, 1) << command.back();
        EXPECT_EQ(result.errors, "vesk-saver: no display: set DISPLAY or WAYLAND_DISPLAY\n") << command.back();
    }
}

// Settings of its own and no web service, as the options window asks for updates.
class HostProgramSnapshot : public test::SaverProgramTest {};

TEST_F(HostProgramSnapshot, ThatCannotBeWrittenIsAnErrorWithItsReason)
{
    test::TemporaryFolder folder;
    const std::string intoMissingFolder = folder.path() + "/missing/picture.png";
    // The two rows fail at different moments: /dev/full can be opened but refuses every write,
    // while a file in a missing folder cannot even be opened.
    const struct {
        std::string path;
        std::string reason;
    } rows[] = {
        {"/dev/full", "No space left on device"},
        {intoMissingFolder, "No such file or directory"},
    };
    for (const auto& row : rows) {
        for (const char* mode : {"--snapshot", "--options"}) {
            // The part both modes share. "--options" goes in right after the program's path and
            // takes no size, as parse refuses one there; a plain snapshot must have one.
            std::vector<std::string> command {SaverProgramTest::saver, "--snapshot", row.path, "--at", "0"};
            if (std::string(mode) == "--options")
                command.insert(command.begin() + 1, "--options");
            else
                command.insert(command.end(), {"--size", "64x40"});
            const auto result = test::ChildProcess::run(command);
            EXPECT_EQ(result.status, 1) << row.path << " " << mode;
            // Qt may warn first (of a missing XDG_RUNTIME_DIR, say).
            const std::string line = "vesk-saver: cannot write " + row.path + ": " + row.reason + "\n";
            EXPECT_THAT(result.errors, testing::AnyOf(testing::Eq(line), testing::EndsWith("\n" + line))) << mode;
        }
    }
    // The program must not create the missing folder in order to write the picture.
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/missing"));
}

TEST(HostProgram, IsTheExecutableOfTheSaverBundle)
{
    const Bundle bundle(std::string(VESK_BINARY_DIR) + "/vesk.saver");
    EXPECT_EQ(bundle.identifier(), "app.vesk.vesk");
    EXPECT_EQ(bundle.infoString("NSPrincipalClass"), "PremiumStartupView");
    EXPECT_EQ(bundle.infoString("CFBundleShortVersionString"), VESK_PROJECT_VERSION);
    // Both paths are resolved through their links first, so they are equal only if bin/vesk-saver
    // leads to the bundle's own file, not to a copy of it.
    EXPECT_EQ(std::filesystem::canonical(saver), std::filesystem::canonical(bundle.path() + "/Contents/Linux/vesk-saver"));
    EXPECT_TRUE(std::filesystem::is_symlink(saver));
}

}  // namespace
}  // namespace vesk
