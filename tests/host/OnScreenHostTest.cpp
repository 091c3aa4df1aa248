/*
 * Starts vesk-saver on a real X display and watches it from outside. An X11Probe finds the
 * program's window by process id, reads geometry and pixels and makes windows for it to draw into,
 * while xdotool plays the user's mouse and keyboard. Tests that send input first wait for the
 * window, since input sent earlier would not reach it. A user's input or the loss of the foreign
 * window must end the program with status 0. Without a display the tests are skipped.
 */
#include "SaverProgramTest.h"
#include "X11Probe.h"

#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/WaitUntil.h"

#include <QDeadlineTimer>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace vesk {
namespace {

using test::waitUntil;

// Writes an id in the form the program's arguments take: 31457287 becomes 0x1e00007.
std::string hex(unsigned long id)
{
    return QStringLiteral("0x%1").arg(id, 0, 16).toStdString();
}

// The arguments pass through a shell. A failed ASSERT leaves only this helper, so the calling test
// is marked as failed but goes on.
void xdotool(const std::string& arguments)
{
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

class OnScreenHostTest : public test::SaverProgramTest {
protected:
    void SetUp() override
    {
        probe = test::X11Probe::open();
        if (!probe)
            GTEST_SKIP() << "needs an X display (run through scripts/test)";
    }

    std::unique_ptr<test::X11Probe> probe;
};

TEST_F(OnScreenHostTest, WindowsHaveTheSizeTheirModeAsksFor)
{
    const std::vector<std::pair<std::vector<std::string>, QSize>> rows = {
        {{"--window"}, {1280, 720}},
        {{"--window", "640x480"}, {640, 480}},
        {{"--preview"}, {320, 200}},
    };
    for (const auto& [arguments, size] : rows) {
        std::vector<std::string> command {saver};
        command.insert(command.end(), arguments.begin(), arguments.end());
        test::ChildProcess host(command);
        const auto window = probe->waitForWindowOf(host.pid());
        ASSERT_TRUE(window) << arguments.front() << ": " << host.errors();
        EXPECT_EQ(window->geometry.size(), size) << arguments.front();
    }
}

// xdotool's relative moves come from its input device, as a mouse's do.
TEST_F(OnScreenHostTest, FullScreenCoversTheScreenAndEndsOnARealMouseMoveOnly)
{
    // Puts the pointer at a known place before the program starts, with room for the moves that
    // follow.
    xdotool("mousemove 100 100");
    test::ChildProcess host({saver});
    const auto window = probe->waitForWindowOf(host.pid());
    ASSERT_TRUE(window) << host.errors();
    EXPECT_EQ(window->geometry, QRect(QPoint(0, 0), probe->screenSize()));

    xdotool("mousemove_relative 3 1");
    // Takes back the move before it, so the pointer ends where it began. The "--" keeps xdotool
    // from reading -3 as an option.
    xdotool("mousemove_relative -- -3 -1");
    EXPECT_TRUE(host.isRunning()) << "a twitch of the mouse is no user";
    xdotool("mousemove_relative 300 200");
    EXPECT_TRUE(waitUntil([&host] { return !host.isRunning(); }));
    // The program has already ended by itself here, so this is its own exit status.
    EXPECT_EQ(host.terminate(), 0) << host.errors();
}

TEST_F(OnScreenHostTest, APointerTheServerPutsElsewhereIsNoUser)
{
    xdotool("mousemove 100 100");
    test::ChildProcess host({saver});
    ASSERT_TRUE(probe->waitForWindowOf(host.pid())) << host.errors();
    probe->warpPointer({500, 350});
    probe->warpPointer({20, 20});
    // Two twitches after the warps: the travel counts from the device's start, not the pointer's.
    xdotool("mousemove_relative 4 0");
    xdotool("mousemove_relative 0 4");
    // Waiting for a condition cannot show that nothing happens, so the program gets half a second
    // in which it could wrongly end.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(host.isRunning()) << host.errors();
    // The device has travelled (4, 4) so far, which must not be enough; this move makes it (16,
    // 4), which must be.
    xdotool("mousemove_relative 12 0");
    EXPECT_TRUE(waitUntil([&host] { return !host.isRunning(); }));
    EXPECT_EQ(host.terminate(), 0) << host.errors();
}

TEST_F(OnScreenHostTest, FullScreenEndsOnAKeyPress)
{
    test::ChildProcess host({saver});
    ASSERT_TRUE(probe->waitForWindowOf(host.pid())) << host.errors();
    xdotool("key space");
    EXPECT_TRUE(waitUntil([&host] { return !host.isRunning(); }));
    EXPECT_EQ(host.terminate(), 0) << host.errors();
}

class ForeignWindowTest : public OnScreenHostTest {
protected:
    // The tests create their windows white, with every channel at 255, so a brightest channel of
    // 16 or less means that the program has painted over the whole window.
    bool showsTheSaversBlack(unsigned long window) const
    {
        return waitUntil([&] { return test::brightestChannel(probe->grab(window)) <= 16; });
    }
};

TEST_F(ForeignWindowTest, DrawsIntoTheWindowItIsGivenUntilItIsDestroyed)
{
    const unsigned long window = probe->createWindow({400, 300}, qRgb(255, 255, 255));
    test::ChildProcess host({saver, "-window-id", hex(window)});
    EXPECT_TRUE(showsTheSaversBlack(window)) << host.errors();

    probe->destroyWindow(window);
    EXPECT_TRUE(waitUntil([&host] { return !host.isRunning(); }));
    EXPECT_EQ(host.terminate(), 0) << host.errors();
}

TEST_F(ForeignWindowTest, AResizedWindowIsFilledAgainAtItsNewSize)
{
    const unsigned long window = probe->createWindow({300, 200}, qRgb(255, 255, 255));
    test::ChildProcess host({saver, "-window-id", hex(window)});
    ASSERT_TRUE(showsTheSaversBlack(window)) << host.errors();

    probe->resizeWindow(window, {640, 400});
    EXPECT_TRUE(showsTheSaversBlack(window)) << host.errors();
    // Shows that the black was found over the new area, not over the old 300 by 200.
    EXPECT_EQ(probe->grab(window).size(), QSize(640, 400));
    probe->destroyWindow(window);
}

TEST_F(ForeignWindowTest, TheRootMeansTheWindowXScreenSaverNames)
{
    const unsigned long window = probe->createWindow({300, 200}, qRgb(255, 255, 255));
    // Set before the child starts, which inherits it; the arguments themselves name no window.
    test::ScopedEnvironment named("XSCREENSAVER_WINDOW", hex(window));
    test::ChildProcess host({saver, "--root"});
    EXPECT_TRUE(showsTheSaversBlack(window)) << host.errors();
    probe->destroyWindow(window);
}

// XScreenSaver's settings run the configured "-root" command with --window-id appended for
// their preview pane.
TEST_F(ForeignWindowTest, AWindowIdAfterTheRootIsTheWindowDrawnInto)
{
    // Tries the spelling with two dashes and the one with a single dash, each with a new window
    // and a new process.
    for (const auto& [root, windowId] : {std::pair {"--root", "--window-id"}, std::pair {"-root", "-window-id"}}) {
        const unsigned long window = probe->createWindow({300, 200}, qRgb(255, 255, 255));
        test::ChildProcess host({saver, root, windowId, hex(window)});
        EXPECT_TRUE(showsTheSaversBlack(window)) << root << " " << host.errors();
        probe->destroyWindow(window);
        EXPECT_TRUE(waitUntil([&host] { return !host.isRunning(); })) << root;
    }
}

TEST_F(ForeignWindowTest, AWindowThatDoesNotExistEndsWithStatus1)
{
    const auto result = test::ChildProcess::run({saver, "-window-id", "0x7fffff01"});
    EXPECT_EQ(result.status, 1);
    // Searched for instead of compared whole, as Qt may add warnings of its own.
    EXPECT_NE(result.errors.find("vesk-saver: no X11 window 0x7fffff01"), std::string::npos) << result.errors;
}

}  // namespace
}  // namespace vesk
