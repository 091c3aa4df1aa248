/*
 * Rearranges the outputs of an Xorg server with xrandr while the saver runs, and judges the result
 * from screen grabs. SetUp() starts the server, opens the probe and writes the settings; only then
 * may a test call startSaver(), which waits for the first correct picture. After each change() a
 * test polls coversEveryMonitor() and showsEachItsSide(), which ask the server for its current
 * outputs at every look. Exit is checked through the child process.
 */
#include "SaverProgramTest.h"
#include "X11Probe.h"
#include "XorgDummyServer.h"

#include "saver/settings/SettingsKeys.h"
#include "support/ChildProcess.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace vesk {
namespace {

// These two must match the bgColor and fontColor that SetUp() writes, since the checks find
// background and text by colour.
constexpr QRgb background = qRgb(0x20, 0x30, 0x60);
constexpr QRgb glyphs = qRgb(0xFF, 0xFF, 0xFF);

using test::waitUntil;
using Monitor = test::XorgDummyServer::Monitor;

void xdotool(const std::string& arguments)
{
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// The full-screen saver on two outputs of Xorg's dummy driver that are switched off and on,
// moved, resized and made primary while it runs; without a window manager and with openbox.
// "dualmonitor" shows the temperature ("22°": three runs of glyph columns) on the primary and
// the clock (24-hour "HH:MM": five) on the other output.
class ChangingScreensTest : public test::SaverProgramTest, public testing::WithParamInterface<bool> {
protected:
    // The parameter says whether openbox runs. GTEST_SKIP returns from here when the server cannot
    // start, so the variant surely holds the server when it is moved out below. Drift is switched
    // off because showsEachItsSide() expects the text near the middle of its output.
    void SetUp() override
    {
        auto started = test::XorgDummyServer::start(GetParam());
        if (auto* error = std::get_if<std::string>(&started))
            GTEST_SKIP() << "needs Xorg's dummy driver: " << *error;
        xorg = std::move(std::get<std::unique_ptr<test::XorgDummyServer>>(started));
        ASSERT_TRUE(xorg->showTwoOutputs());
        probe = test::X11Probe::open();
        ASSERT_TRUE(probe);
        cacheFreshTemperature(21.6);
        setText(key::displayMode, "dualmonitor");
        setText(key::bgColor, "#FF203060");
        setText(key::fontColor, "#FFFFFFFF");
        setBool(key::burnInDrift, false);
        setBool(key::use24HourClock, true);
    }

    // Grabs the whole screen and cuts out the output's rectangle, so anything in front of the
    // saver counts too.
    [[nodiscard]] QImage shown(const Monitor& monitor) const { return probe->grab().copy(monitor.geometry); }

    // Whether the saver's background fills most of the output.
    [[nodiscard]] bool covers(const Monitor& monitor) const
    {
        const QRect& area = monitor.geometry;
        // On an 800x600 output more than 360000 of the 480000 pixels must be background; the rest
        // is left for the text.
        return test::pixelsNear(shown(monitor), background) > area.width() * area.height() * 3 / 4;
    }

    [[nodiscard]] bool coversEveryMonitor() const
    {
        const auto monitors = xorg->monitors();
        // all_of() is true for an empty list, so without the first check a screen with no outputs
        // would count as covered.
        return !monitors.empty() && std::all_of(monitors.begin(), monitors.end(), [this](const Monitor& m) { return covers(m); });
    }

    // The temperature on the primary output (on the only one, when one is left), the clock on
    // every other, each whole and across the middle of its output.
    [[nodiscard]] bool showsEachItsSide() const
    {
        const auto monitors = xorg->monitors();
        for (const Monitor& monitor : monitors) {
            const QImage picture = shown(monitor);
            const auto runs = test::columnRunsOf(picture, glyphs);
            const bool temperature = monitor.isPrimary || monitors.size() == 1;
            // The count is compared first, so front() and back() are never called on an empty
            // list. At a width of 800 the text must lie between columns 40 and 760; text cut off
            // at an edge or spread over two outputs fails here.
            if (runs.size() != (temperature ? 3u : 5u) || runs.front().first < picture.width() / 20
                || runs.back().second > picture.width() * 19 / 20)
                return false;
            // The middle of the text may be a tenth of the width from the middle of the output:
            // between columns 320 and 480 when the output is 800 wide.
            if (std::abs((runs.front().first + runs.back().second) / 2 - picture.width() / 2) > picture.width() / 10)
                return false;
        }
        return !monitors.empty();
    }

    // For failures: each output, whether it is the primary, and its runs of glyph columns.
    [[nodiscard]] std::string whatIsShown() const
    {
        std::string text;
        for (const Monitor& monitor : xorg->monitors()) {
            const QImage picture = shown(monitor);
            text += "\n" + monitor.name + (monitor.isPrimary ? " (primary)" : "") + " at " + std::to_string(monitor.geometry.x())
                + "," + std::to_string(monitor.geometry.y()) + " " + std::to_string(monitor.geometry.width()) + "x"
                + std::to_string(monitor.geometry.height()) + ": background "
                + std::to_string(test::pixelsNear(picture, background)) + " px, runs";
            for (const auto& [first, last] : test::columnRunsOf(picture, glyphs))
                text += " " + std::to_string(first) + "-" + std::to_string(last);
        }
        return text;
    }

    // Returns once the picture is right, so a test's first change meets a saver that is already
    // showing. EXPECT_TRUE is used because a function that returns a value cannot use ASSERT_TRUE;
    // the caller gets the process even when the wait failed.
    [[nodiscard]] std::unique_ptr<test::ChildProcess> startSaver() const
    {
        auto host = std::make_unique<test::ChildProcess>(std::vector<std::string> {saver});
        EXPECT_TRUE(waitUntil([this] { return showsEachItsSide(); })) << host->errors();
        return host;
    }

    // Checks only that xrandr accepted the change. The saver reacts later, so a test must wait for
    // the picture afterwards.
    void change(const std::string& arguments) const { ASSERT_TRUE(xorg->xrandr(arguments)) << arguments; }

    // Declared before the probe, so it is destroyed after it: the probe goes while its server
    // still exists.
    std::unique_ptr<test::XorgDummyServer> xorg;
    std::unique_ptr<test::X11Probe> probe;
};

TEST_P(ChangingScreensTest, AnOutputSwitchedOffAndOnAgainIsCoveredAgainAndASmallerModeIsFilled)
{
    // On DUMMY1, which goes: the server puts the pointer on DUMMY0.
    xdotool("mousemove 1000 300");
    // Started after the pointer is placed, because a real pointer move ends the saver.
    const auto host = startSaver();

    change("--output DUMMY1 --off");
    ASSERT_EQ(xorg->monitors().size(), 1u);
    EXPECT_TRUE(waitUntil([this] { return showsEachItsSide(); })) << host->errors();
    change("--output DUMMY1 --mode 800x600 --right-of DUMMY0");
    // Being covered again has a limit of its own, 4, apart from the wait for the text that
    // follows.
    EXPECT_TRUE(waitUntil([this] { return coversEveryMonitor(); }, 4)) << host->errors();
    EXPECT_TRUE(waitUntil([this] { return showsEachItsSide(); })) << host->errors();

    change("--output DUMMY0 --mode 640x480");
    EXPECT_TRUE(waitUntil([this] { return coversEveryMonitor() && showsEachItsSide(); })) << host->errors();
    EXPECT_TRUE(host->isRunning()) << host->errors();
}

TEST_P(ChangingScreensTest, TheTemperatureFollowsThePrimaryWhereverTheOutputsGo)
{
    const auto host = startSaver();
    // The steps build on each other: the outputs swap places, DUMMY1 becomes primary, it goes away
    // and leaves DUMMY0 to show the temperature, it returns as primary, and DUMMY0 takes over
    // again.
    for (const char* step :
        {"--output DUMMY0 --pos 800x0 --output DUMMY1 --pos 0x0", "--output DUMMY1 --primary", "--output DUMMY1 --off",
            "--output DUMMY1 --mode 800x600 --right-of DUMMY0 --primary", "--output DUMMY0 --primary"}) {
        change(step);
        EXPECT_TRUE(waitUntil([this] { return coversEveryMonitor() && showsEachItsSide(); }))
            << step << whatIsShown() << host->errors();
    }
    EXPECT_TRUE(host->isRunning()) << host->errors();
}

TEST_P(ChangingScreensTest, WithNoOutputLeftItWaitsForOneAndCoversIt)
{
    const auto host = startSaver();
    change("--output DUMMY1 --off");
    change("--output DUMMY0 --off");
    ASSERT_TRUE(xorg->monitors().empty());
    // That the saver does not quit cannot be polled for, so the test gives it two seconds without
    // an output and then looks.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(host->isRunning()) << host->errors();
    change("--output DUMMY1 --mode 800x600 --pos 0x0");
    EXPECT_TRUE(waitUntil([this] { return coversEveryMonitor(); }, 4)) << host->errors();
    EXPECT_TRUE(waitUntil([this] { return showsEachItsSide(); })) << host->errors();
    EXPECT_TRUE(host->isRunning()) << host->errors();
}

TEST_P(ChangingScreensTest, OnlyARealMoveEndsItNotTheWarpsOfRearrangedOutputs)
{
    xdotool("mousemove 1000 300");
    const auto host = startSaver();
    // The pointer stands on DUMMY1, so switching that output off makes the server move it. The
    // return on the left and the explicit warp below add changes of position that no user made.
    change("--output DUMMY1 --off");
    change("--output DUMMY1 --mode 800x600 --left-of DUMMY0");
    probe->warpPointer({1200, 500});
    // Waits until the rearrangement is fully shown, so that the exit checked below can only come
    // from the move that follows.
    ASSERT_TRUE(waitUntil([this] { return coversEveryMonitor() && showsEachItsSide(); })) << host->errors();
    ASSERT_TRUE(host->isRunning()) << host->errors();

    xdotool("mousemove_relative 10 0");
    EXPECT_TRUE(waitUntil([&host] { return !host->isRunning(); }));
    // The process has already ended when the wait above succeeded, so the 0 is the status it chose
    // itself.
    EXPECT_EQ(host->terminate(), 0) << host->errors();
}

// Runs each test twice; the names end in "none" or "openbox".
INSTANTIATE_TEST_SUITE_P(WindowManagers, ChangingScreensTest, testing::Values(false, true),
    [](const auto& info) { return std::string(info.param ? "openbox" : "none"); });

// A class of its own, so that it can be instantiated for one parameter only and the minute-long
// wait is not run a second time with openbox.
class NoScreenTest : public ChangingScreensTest {};

// The wait is the program's: a minute.
TEST_P(NoScreenTest, WithNoOutputForAMinuteItEndsWithStatus0)
{
    const auto host = startSaver();
    change("--output DUMMY1 --off");
    change("--output DUMMY0 --off");
    // Brackets the minute from both sides: still running after 50 seconds, ended within the 20
    // that follow.
    std::this_thread::sleep_for(std::chrono::seconds(50));
    ASSERT_TRUE(host->isRunning()) << host->errors();
    EXPECT_TRUE(waitUntil([&host] { return !host->isRunning(); }, 20));
    EXPECT_EQ(host->terminate(), 0) << host->errors();
}

INSTANTIATE_TEST_SUITE_P(
    WithoutWindowManager, NoScreenTest, testing::Values(false), [](const auto&) { return std::string("none"); });

}  // namespace
}  // namespace vesk
