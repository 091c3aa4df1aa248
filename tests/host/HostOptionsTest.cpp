/*
 * Checks how an argument list and an optional XScreenSaver window value become either a
 * HostOptions or an error text. HostOptions::parse returns a variant, and the two tables cover one
 * alternative each: accepted rows compare mode, size, preview flag and window id, rejected rows
 * compare the whole message. The environment's value is handed in as a parameter, so no test here
 * has to change the real environment. Two tests of their own cover the snapshot's path and time,
 * for which the rows have no columns.
 */
#include "host/HostOptions.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using Mode = HostOptions::Mode;

// Rows are filled by position, and the last three members default to what parse must leave when
// the arguments say nothing of them. A row that expects a window id therefore has to spell out the
// size and the preview flag before it.
struct AcceptedRow {
    const char* name;
    std::vector<std::string> arguments;
    // The value of XSCREENSAVER_WINDOW; nullopt stands for a variable that is not set.
    std::optional<std::string> xscreensaverWindow;
    Mode mode;
    // Modes without a size of their own, such as full screen and help, are expected to keep the
    // default.
    Size size = HostOptions::defaultWindowSize;
    bool isPreview = false;
    // Stays empty for "-root" with no environment value: the mode is XScreenSaver all the same.
    std::optional<unsigned long> windowId = std::nullopt;
};

class AcceptedArguments : public testing::TestWithParam<AcceptedRow> {};

TEST_P(AcceptedArguments, ChooseTheModeAndItsValues)
{
    const auto& row = GetParam();
    const auto parsed = HostOptions::parse(row.arguments, row.xscreensaverWindow);
    // Stops here on an error, since the std::get below would throw. The message is built only on
    // failure, when the variant does hold the text.
    ASSERT_TRUE(std::holds_alternative<HostOptions>(parsed)) << std::get<std::string>(parsed);
    const auto& options = std::get<HostOptions>(parsed);
    EXPECT_EQ(options.mode, row.mode);
    EXPECT_EQ(options.size, row.size);
    EXPECT_EQ(options.isPreview, row.isPreview);
    EXPECT_EQ(options.windowId, row.windowId);
}

// The rows also fix which source wins. With 0x5 in the environment, "-window-id 31457287" gives
// 31457287 and "--window" gives no id at all; "--root --window-id 0x400990" beats an environment
// of 0x200003. Ids are read in hex after 0x and in decimal otherwise: 0x1e00007 and 31457287 are
// the same window. "--preview" is a mode when alone, but next to "--snapshot" it only sets the
// flag and the snapshot's own size holds.
INSTANTIATE_TEST_SUITE_P(Rows, AcceptedArguments,
    testing::Values(AcceptedRow {"nothingIsFullScreen", {}, std::nullopt, Mode::FullScreen},
        AcceptedRow {"window", {"--window"}, std::nullopt, Mode::Window},
        AcceptedRow {"windowOfASize", {"--window", "800x600"}, std::nullopt, Mode::Window, {800, 600}},
        AcceptedRow {"preview", {"--preview"}, std::nullopt, Mode::Preview, {320, 200}, true},
        AcceptedRow {"rootAlone", {"-root"}, std::nullopt, Mode::XScreenSaver},
        AcceptedRow {"rootMeansXScreenSaversWindow", {"-root"}, "0x200003", Mode::XScreenSaver, HostOptions::defaultWindowSize,
            false, 0x200003},
        AcceptedRow {
            "xscreensaversWindowAlone", {}, "4194307", Mode::XScreenSaver, HostOptions::defaultWindowSize, false, 4194307},
        AcceptedRow {"rootAsXScreenSaverWritesIt", {"--root"}, "0x200003", Mode::XScreenSaver, HostOptions::defaultWindowSize,
            false, 0x200003},
        AcceptedRow {"windowIdAsXScreenSaverWritesIt", {"--window-id", "0x1e00007"}, std::nullopt, Mode::XScreenSaver,
            HostOptions::defaultWindowSize, false, 0x1e00007},
        AcceptedRow {"windowIdInHex", {"-window-id", "0x1e00007"}, std::nullopt, Mode::XScreenSaver,
            HostOptions::defaultWindowSize, false, 0x1e00007},
        AcceptedRow {"previewPaneOfXScreenSaversSettings", {"--root", "--window-id", "0x400990"}, "0x200003", Mode::XScreenSaver,
            HostOptions::defaultWindowSize, false, 0x400990},
        AcceptedRow {"rootAndWindowIdWithOneDash", {"-root", "-window-id", "5"}, std::nullopt, Mode::XScreenSaver,
            HostOptions::defaultWindowSize, false, 5},
        AcceptedRow {"windowIdInDecimal", {"-window-id", "31457287"}, "0x5", Mode::XScreenSaver, HostOptions::defaultWindowSize,
            false, 31457287},
        AcceptedRow {"anExplicitWindowWinsOverTheEnvironment", {"--window"}, "0x5", Mode::Window},
        AcceptedRow {
            "snapshot", {"--snapshot", "a.png", "--size", "640x360", "--at", "2.5"}, std::nullopt, Mode::Snapshot, {640, 360}},
        AcceptedRow {"snapshotOfThePreviewInAnyOrder", {"--at", "2", "--preview", "--size", "320x200", "--snapshot", "p.png"},
            std::nullopt, Mode::Snapshot, {320, 200}, true},
        AcceptedRow {"options", {"--options"}, std::nullopt, Mode::Options},
        AcceptedRow {"optionsSnapshot", {"--options", "--snapshot", "o.png"}, std::nullopt, Mode::OptionsSnapshot},
        AcceptedRow {"help", {"--help"}, std::nullopt, Mode::Help},
        AcceptedRow {"version", {"--version"}, std::nullopt, Mode::Version},
        AcceptedRow {"helpWinsOverEverythingElse", {"--window", "--help"}, std::nullopt, Mode::Help}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostOptions, SnapshotKeepsItsFileAndTime)
{
    const auto parsed = HostOptions::parse({"--snapshot", "/tmp/x.png", "--size", "10x20", "--at", "12"}, std::nullopt);
    // If parse returned an error, std::get would throw and the test would fail without showing the
    // message.
    const auto& options = std::get<HostOptions>(parsed);
    EXPECT_EQ(options.snapshotPath, "/tmp/x.png");
    EXPECT_EQ(options.snapshotTime, 12);
}

TEST(HostOptions, OptionsSnapshotTakesOneRealSecondUnlessTold)
{
    // Unlike a plain snapshot, which is refused without "--size" and "--at", the options snapshot
    // needs neither: its time falls back to 1.
    const auto plain = std::get<HostOptions>(HostOptions::parse({"--options", "--snapshot", "o.png"}, std::nullopt));
    EXPECT_EQ(plain.snapshotPath, "o.png");
    EXPECT_EQ(plain.snapshotTime, 1);
    const auto later
        = std::get<HostOptions>(HostOptions::parse({"--at", "2.5", "--snapshot", "o.png", "--options"}, std::nullopt));
    // An exact comparison works because 2.5 has an exact binary form.
    EXPECT_EQ(later.snapshotTime, 2.5);
}

struct RejectedRow {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> xscreensaverWindow;
    // The whole text as parse returns it, without the "vesk-saver: " that the program puts in
    // front.
    std::string error;
};

class RejectedArguments : public testing::TestWithParam<RejectedRow> {};

TEST_P(RejectedArguments, SayWhatIsWrong)
{
    const auto& row = GetParam();
    const auto parsed = HostOptions::parse(row.arguments, row.xscreensaverWindow);
    // Arguments accepted by mistake end the test here, before std::get asks for a text that is not
    // there.
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_EQ(std::get<std::string>(parsed), row.error);
}

// Each message quotes the option as it was typed and, for a bad value, the value too. A value that
// is absent ("needs a value") is told apart from one that cannot be used. The time's limits are
// tried just outside: -1 and 3601 for a range of 0 to 3600. Zero is refused both as a width and as
// a window id. "-root" and "-window-id" may stand together, but adding "--window" to them makes a
// second mode.
INSTANTIATE_TEST_SUITE_P(Rows, RejectedArguments,
    testing::Values(RejectedRow {"unknown", {"--fullscreen"}, std::nullopt, "unknown argument --fullscreen"},
        RejectedRow {"optionsInAWindow", {"--options", "--window"}, std::nullopt,
            "--options takes only --snapshot FILE.png [--at SECONDS]"},
        RejectedRow {"optionsSnapshotOfASize", {"--options", "--snapshot", "o.png", "--size", "9x9"}, std::nullopt,
            "--options takes only --snapshot FILE.png [--at SECONDS]"},
        RejectedRow {"optionsAtWithoutSnapshot", {"--options", "--at", "1"}, std::nullopt, "--at belongs to --snapshot"},
        RejectedRow {"aStrayWord", {"800x600"}, std::nullopt, "unknown argument 800x600"},
        RejectedRow {"badWindowSize", {"--window", "800x"}, std::nullopt, "--window needs WIDTHxHEIGHT, not 800x"},
        RejectedRow {"zeroWindowSize", {"--window", "0x600"}, std::nullopt, "--window needs WIDTHxHEIGHT, not 0x600"},
        RejectedRow {"hugeWindowSize", {"--window", "20000x600"}, std::nullopt, "--window needs WIDTHxHEIGHT, not 20000x600"},
        RejectedRow {"twoModes", {"--window", "--preview"}, std::nullopt,
            "choose one of full screen, --window, --preview, -root, -window-id and --snapshot"},
        RejectedRow {"rootAndWindowIdInAWindow", {"-root", "-window-id", "5", "--window"}, std::nullopt,
            "choose one of full screen, --window, --preview, -root, -window-id and --snapshot"},
        RejectedRow {"twice", {"--preview", "--preview"}, std::nullopt, "--preview is given twice"},
        RejectedRow {"windowIdMissing", {"-window-id"}, std::nullopt, "-window-id needs a value"},
        RejectedRow {"windowIdNotANumber", {"-window-id", "0xzz"}, std::nullopt, "-window-id needs an X11 window id, not 0xzz"},
        RejectedRow {"windowIdZero", {"-window-id", "0"}, std::nullopt, "-window-id needs an X11 window id, not 0"},
        RejectedRow {"badXScreenSaverWindow", {"-root"}, "window", "XSCREENSAVER_WINDOW needs an X11 window id, not window"},
        RejectedRow {"snapshotWithoutSize", {"--snapshot", "a.png", "--at", "1"}, std::nullopt,
            "--snapshot needs --size WIDTHxHEIGHT and --at SECONDS"},
        RejectedRow {"snapshotWithoutTime", {"--snapshot", "a.png", "--size", "10x10"}, std::nullopt,
            "--snapshot needs --size WIDTHxHEIGHT and --at SECONDS"},
        RejectedRow {"sizeWithoutSnapshot", {"--size", "10x10"}, std::nullopt, "--size and --at belong to --snapshot"},
        RejectedRow {"negativeTime", {"--snapshot", "a.png", "--size", "10x10", "--at", "-1"}, std::nullopt,
            "--at needs seconds from 0 to 3600, not -1"},
        RejectedRow {"timeTooFar", {"--snapshot", "a.png", "--size", "10x10", "--at", "3601"}, std::nullopt,
            "--at needs seconds from 0 to 3600, not 3601"},
        RejectedRow {"timeNotANumber", {"--snapshot", "a.png", "--size", "10x10", "--at", "soon"}, std::nullopt,
            "--at needs seconds from 0 to 3600, not soon"},
        RejectedRow {"snapshotFileMissing", {"--snapshot"}, std::nullopt, "--snapshot needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
