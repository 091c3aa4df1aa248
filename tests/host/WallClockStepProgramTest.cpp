// The running saver under a wall clock that is set back while it runs (libfaketime, its offset
// read from a file the test rewrites; the monotonic clock left alone, as the kernel's is).
#include "SaverProgramTest.h"
#include "SessionBus.h"
#include "X11Probe.h"

#include "saver/settings/SettingsKeys.h"
#include "support/ChildProcess.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vesk {
namespace {

constexpr QRgb background = qRgb(0x10, 0x20, 0x30);
constexpr QRgb ink = qRgb(0xF0, 0xE0, 0x40);
const std::string fakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";

class WallClockStepProgramTest : public test::SaverProgramTest {
protected:
    void SetUp() override
    {
        probe = test::X11Probe::open();
        if (!probe || !test::SessionBus::isThere())
            GTEST_SKIP() << "needs an X display and a D-Bus session bus (run through scripts/test)";
        if (!std::filesystem::exists(fakeTimeLibrary))
            GTEST_SKIP() << "needs libfaketime (scripts/setup installs faketime)";
        cacheFreshTemperature(21.6);
        setText(key::bgColor, "#FF102030");
        setText(key::fontColor, "#FFF0E040");
        setBool(key::burnInDrift, false);
        setBool(key::use24HourClock, true);
    }

    // Sets the saver's wall clock that far from the real one ("+0", "-5m", "-1h"), at once:
    // the file is read at every look at the time.
    void setOffset(const std::string& offset, const std::string& file) const
    {
        const std::string fresh = file + ".new";
        std::ofstream(fresh) << offset << '\n';
        std::filesystem::rename(fresh, file);
    }

    // vesk-saver in a window, in UTC, its wall clock offset by what `offsetFile` says.
    [[nodiscard]] std::unique_ptr<test::ChildProcess> startSaver(const std::string& offsetFile) const
    {
        return std::make_unique<test::ChildProcess>(
            std::vector<std::string> {"env", "TZ=UTC", "LD_PRELOAD=" + fakeTimeLibrary, "FAKETIME_TIMESTAMP_FILE=" + offsetFile,
                "FAKETIME_NO_CACHE=1", "FAKETIME_DONT_FAKE_MONOTONIC=1", saver, "--window", "960x540"});
    }

    // Polls the window until its picture satisfies `shows`, for at most `seconds`.
    template<typename Condition>
    bool windowComesToShow(unsigned long window, Condition shows, int seconds = 20) const
    {
        const QDeadlineTimer deadline(std::chrono::seconds {seconds});
        while (!deadline.hasExpired()) {
            if (shows(probe->grab(window)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    [[nodiscard]] static bool showsTheTemperature(const QImage& picture)
    {
        return test::pixelsNear(picture, background) > picture.width() * picture.height() / 2
            && test::columnRunsOf(picture, ink).size() == 3;
    }

    // Whether the two pictures are the same but for a level of rounding in a channel.
    [[nodiscard]] static bool lookAlike(const QImage& one, const QImage& other)
    {
        if (one.size() != other.size())
            return false;
        for (int y = 0; y < one.height(); ++y) {
            for (int x = 0; x < one.width(); ++x) {
                const QRgb a = one.pixel(x, y);
                const QRgb b = other.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 || std::abs(qBlue(a) - qBlue(b)) > 1)
                    return false;
            }
        }
        return true;
    }

    std::unique_ptr<test::X11Probe> probe;
};

TEST_F(WallClockStepProgramTest, SetFiveMinutesBackTheTemperatureStaysOnTheScreen)
{
    const std::string offsetFile = sandbox.folder().file("faketime");
    setOffset("+0", offsetFile);
    const auto host = startSaver(offsetFile);
    const auto window = probe->waitForWindowOf(host->pid());
    ASSERT_TRUE(window) << host->errors();
    ASSERT_TRUE(windowComesToShow(window->id, showsTheTemperature)) << "the temperature never showed\n" << host->errors();

    setOffset("-5m", offsetFile);
    for (int look = 0; look < 30; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(showsTheTemperature(probe->grab(window->id))) << "blank " << (look + 1) * 200 << " ms after the step";
    }
    EXPECT_TRUE(host->isRunning());
}

// A second saver, its clock an hour behind from the start, shows what the first must come to
// show: the whole picture of the clock's text, hours and minutes.
TEST_F(WallClockStepProgramTest, SetAnHourBackTheClockShowsTheNewHourAtOnce)
{
    setText(key::displayMode, "clock");
    const std::string stepped = sandbox.folder().file("stepped");
    const std::string behind = sandbox.folder().file("behind");
    setOffset("+0", stepped);
    setOffset("-1h", behind);
    const auto host = startSaver(stepped);
    const auto window = probe->waitForWindowOf(host->pid());
    ASSERT_TRUE(window) << host->errors();
    const auto reference = startSaver(behind);
    const auto referenceWindow = probe->waitForWindowOf(reference->pid());
    ASSERT_TRUE(referenceWindow) << reference->errors();
    // Side by side, so that neither grab reads the other window.
    probe->moveWindow(referenceWindow->id, {960, 540});
    const auto showsTheClock = [](const QImage& picture) { return test::columnRunsOf(picture, ink).size() >= 4; };
    ASSERT_TRUE(windowComesToShow(window->id, showsTheClock)) << host->errors();
    ASSERT_TRUE(windowComesToShow(referenceWindow->id, showsTheClock)) << reference->errors();
    ASSERT_FALSE(lookAlike(probe->grab(window->id), probe->grab(referenceWindow->id))) << "an hour apart, the clocks read alike";

    setOffset("-1h", stepped);
    // Two seconds, and one for the two grabs on a busy machine.
    EXPECT_TRUE(windowComesToShow(
        window->id, [&](const QImage& picture) { return lookAlike(picture, probe->grab(referenceWindow->id)); }, 3))
        << "the clock still reads the old time\n"
        << host->errors();
    EXPECT_TRUE(host->isRunning());
}

}  // namespace
}  // namespace vesk
