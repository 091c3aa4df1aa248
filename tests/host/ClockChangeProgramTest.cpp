// The running saver under a wall clock that is set back while it runs (libfaketime, its offset
// read from a file the test rewrites; the monotonic clock left alone, as the kernel's is), and
// under a time zone file that is replaced while it runs.
#include "SaverProgramTest.h"
#include "X11Probe.h"

#include "saver/settings/SettingsKeys.h"
#include "support/ChildProcess.h"
#include "support/ZoneFile.h"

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

class ClockChangeProgramTest : public test::SaverProgramTest {
protected:
    void SetUp() override
    {
        probe = test::X11Probe::open();
        if (!probe)
            GTEST_SKIP() << "needs an X display (run through scripts/test)";
        cacheFreshTemperature(21.6);
        setText(key::bgColor, "#FF102030");
        setText(key::fontColor, "#FFF0E040");
        setBool(key::burnInDrift, false);
        setBool(key::use24HourClock, true);
    }

    // vesk-saver in a window, with these variables ("NAME=VALUE") added to its environment. It
    // reaches no session bus, where another test's settings change would fade it out and in.
    [[nodiscard]] std::unique_ptr<test::ChildProcess> startSaver(std::vector<std::string> variables) const
    {
        variables.insert(variables.begin(), {"env", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + sandbox.folder().file("no-bus")});
        variables.insert(variables.end(), {saver, "--window", "960x540"});
        return std::make_unique<test::ChildProcess>(variables);
    }

    // A second saver beside the first, in a window that does not overlap it.
    [[nodiscard]] std::pair<std::unique_ptr<test::ChildProcess>, unsigned long> startReference(
        std::vector<std::string> variables) const
    {
        auto reference = startSaver(std::move(variables));
        const auto window = probe->waitForWindowOf(reference->pid());
        EXPECT_TRUE(window) << reference->errors();
        if (!window)
            return {std::move(reference), 0};
        probe->moveWindow(window->id, {960, 540});
        return {std::move(reference), window->id};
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

    [[nodiscard]] static bool showsTheClock(const QImage& picture) { return test::columnRunsOf(picture, ink).size() >= 4; }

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

class WallClockStepProgramTest : public ClockChangeProgramTest {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(fakeTimeLibrary))
            GTEST_SKIP() << "needs libfaketime (scripts/setup installs faketime)";
        ClockChangeProgramTest::SetUp();
    }

    // Sets the saver's wall clock that far from the real one ("+0", "-5m", "-1h"), at once:
    // the file is read at every look at the time.
    static void setOffset(const std::string& offset, const std::string& file)
    {
        const std::string fresh = file + ".new";
        std::ofstream(fresh) << offset << '\n';
        std::filesystem::rename(fresh, file);
    }

    // In UTC, the wall clock offset by what `offsetFile` says. In the sanitizer build the
    // preloaded library comes before AddressSanitizer's runtime.
    [[nodiscard]] static std::vector<std::string> underFakeTime(const std::string& offsetFile)
    {
        return {"TZ=UTC", "LD_PRELOAD=" + fakeTimeLibrary, "FAKETIME_TIMESTAMP_FILE=" + offsetFile, "FAKETIME_NO_CACHE=1",
            "FAKETIME_DONT_FAKE_MONOTONIC=1", "ASAN_OPTIONS=verify_asan_link_order=0"};
    }
};

TEST_F(WallClockStepProgramTest, SetFiveMinutesBackTheTemperatureStaysOnTheScreen)
{
    const std::string offsetFile = sandbox.folder().file("faketime");
    setOffset("+0", offsetFile);
    const auto host = startSaver(underFakeTime(offsetFile));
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
    const auto host = startSaver(underFakeTime(stepped));
    const auto window = probe->waitForWindowOf(host->pid());
    ASSERT_TRUE(window) << host->errors();
    const auto [reference, referenceWindow] = startReference(underFakeTime(behind));
    ASSERT_NE(referenceWindow, 0u);
    ASSERT_TRUE(windowComesToShow(window->id, showsTheClock)) << host->errors();
    ASSERT_TRUE(windowComesToShow(referenceWindow, showsTheClock)) << reference->errors();
    ASSERT_FALSE(lookAlike(probe->grab(window->id), probe->grab(referenceWindow))) << "an hour apart, the clocks read alike";

    setOffset("-1h", stepped);
    // Two seconds, and one for the two grabs on a busy machine.
    EXPECT_TRUE(windowComesToShow(
        window->id, [&](const QImage& picture) { return lookAlike(picture, probe->grab(referenceWindow)); }, 3))
        << "the clock still reads the old time\n"
        << host->errors();
    EXPECT_TRUE(host->isRunning());
}

// The system's zone changes as /etc/localtime does: another file renamed over the one TZ names.
// A second saver in the new zone from the start shows what the first must come to show.
TEST_F(ClockChangeProgramTest, AReplacedZoneFileMovesTheClockToTheNewZoneAtOnce)
{
    setText(key::displayMode, "clock");
    const test::ZoneFile zone("Europe/Oslo");
    const auto host = startSaver({"TZ=" + zone.tz()});
    const auto window = probe->waitForWindowOf(host->pid());
    ASSERT_TRUE(window) << host->errors();
    const auto [reference, referenceWindow] = startReference({"TZ=America/New_York"});
    ASSERT_NE(referenceWindow, 0u);
    ASSERT_TRUE(windowComesToShow(window->id, showsTheClock)) << host->errors();
    ASSERT_TRUE(windowComesToShow(referenceWindow, showsTheClock)) << reference->errors();
    ASSERT_FALSE(lookAlike(probe->grab(window->id), probe->grab(referenceWindow))) << "six hours apart, the clocks read alike";

    zone.replaceWith("America/New_York");
    // The folder's watch follows at once; the reload once a minute is only its fallback.
    EXPECT_TRUE(windowComesToShow(
        window->id, [&](const QImage& picture) { return lookAlike(picture, probe->grab(referenceWindow)); }, 5))
        << "the clock still reads the old zone\n"
        << host->errors();
    EXPECT_TRUE(host->isRunning());
}

}  // namespace
}  // namespace vesk
