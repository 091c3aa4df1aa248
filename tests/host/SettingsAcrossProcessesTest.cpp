#include "SaverProgramTest.h"
#include "SessionBus.h"
#include "X11Probe.h"

#include "platform/settings/SqliteSettingsSuite.h"
#include "saver/settings/SettingsKeys.h"
#include "support/ChildProcess.h"

#include <QDeadlineTimer>
#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace vesk {
namespace {

constexpr QRgb background = qRgb(0x10, 0x20, 0x30);
constexpr QRgb ink = qRgb(0xF0, 0xE0, 0x40);

// The boxes of what differs from the background, one per run of columns: the glyphs, even
// while they fade in.
std::vector<QRect> contentBoxes(const QImage& picture)
{
    constexpr int tolerance = 40;
    const auto isContent = [&](int x, int y) {
        const QRgb pixel = picture.pixel(x, y);
        return std::abs(qRed(pixel) - qRed(background)) > tolerance || std::abs(qGreen(pixel) - qGreen(background)) > tolerance;
    };
    std::vector<QRect> boxes;
    bool inRun = false;
    for (int x = 0; x < picture.width(); ++x) {
        int top = picture.height();
        int bottom = -1;
        for (int y = 0; y < picture.height(); ++y) {
            if (isContent(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (bottom < 0) {
            inRun = false;
            continue;
        }
        const QRect column(x, top, 1, bottom - top + 1);
        if (inRun)
            boxes.back() = boxes.back().united(column);
        else
            boxes.push_back(column);
        inRun = true;
    }
    return boxes;
}

// A minus bar, one digit and the ring: the first box is a bar, wider than high.
bool showsMinusAndOneDigit(const QImage& picture)
{
    const auto boxes = contentBoxes(picture);
    return boxes.size() == 3 && boxes.front().width() > 2 * boxes.front().height();
}

// Two digits and the ring, the first a "1", higher than wide.
bool showsTwoDigitsFromOne(const QImage& picture)
{
    const auto boxes = contentBoxes(picture);
    return boxes.size() == 3 && boxes.front().height() > boxes.front().width();
}

// A saver in a window of its own process, and settings changed from a terminal in another.
class SettingsAcrossProcessesTest : public test::SaverProgramTest {
protected:
    void SetUp() override
    {
        probe = test::X11Probe::open();
        if (!probe || !test::SessionBus::isThere())
            GTEST_SKIP() << "needs an X display and a D-Bus session bus (run through scripts/test)";
        cacheFreshTemperature(21.6);
        setText(key::bgColor, "#FF102030");
        setText(key::fontColor, "#FFF0E040");
        setBool(key::burnInDrift, false);
        setBool(key::use24HourClock, false);
    }

    // Polls the window until its picture satisfies `shows`, for at most 20 s.
    template<typename Condition>
    bool windowComesToShow(unsigned long window, Condition shows) const
    {
        const QDeadlineTimer deadline(std::chrono::seconds(20));
        while (!deadline.hasExpired()) {
            if (shows(probe->grab(window)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::unique_ptr<test::X11Probe> probe;
};

// "22°" is three glyph groups in the ink colour; a 12-hour clock ("h:mm am") has more.
TEST_F(SettingsAcrossProcessesTest, ARunningSaverLaysOutAgainWhenTheDisplayModeIsWrittenFromATerminal)
{
    test::ChildProcess host({saver, "--window", "960x540"});
    const auto window = probe->waitForWindowOf(host.pid());
    ASSERT_TRUE(window) << host.errors();
    ASSERT_TRUE(windowComesToShow(window->id,
        [](const QImage& picture) {
            return test::pixelsNear(picture, background) > picture.width() * picture.height() / 2
                && test::columnRunsOf(picture, ink).size() == 3;
        }))
        << "the temperature never showed\n"
        << host.errors();

    const auto write = test::ChildProcess::run({vesk, "defaults", "write", "displayMode", "-string", "clock"});
    ASSERT_EQ(write.status, 0) << write.errors;

    EXPECT_TRUE(windowComesToShow(window->id, [](const QImage& picture) { return test::columnRunsOf(picture, ink).size() >= 5; }))
        << "the saver did not change to the clock\n"
        << host.errors();
    EXPECT_TRUE(host.isRunning());
}

// A saver showing 19 °F with every weather service unreachable: the unit written from a
// terminal shows as -7 within 3 s, converted from what the saver holds.
TEST_F(SettingsAcrossProcessesTest, ARunningSaverShowsItsValueInTheUnitWrittenFromATerminalAtOnce)
{
    {
        auto suite = settings();
        ASSERT_TRUE(suite->set(key::cachedTempRaw, SettingsValue(19.0)));
        ASSERT_TRUE(suite->set(key::cachedTempIsFahrenheit, SettingsValue(true)));
        ASSERT_TRUE(suite->set(key::useFahrenheit, SettingsValue(true)));
        suite->synchronize();
    }
    test::ChildProcess host({saver, "--window", "960x540"});
    const auto window = probe->waitForWindowOf(host.pid());
    ASSERT_TRUE(window) << host.errors();
    ASSERT_TRUE(windowComesToShow(window->id,
        [](const QImage& picture) { return test::columnRunsOf(picture, ink).size() == 3 && showsTwoDigitsFromOne(picture); }))
        << "19 never showed\n"
        << host.errors();

    const QDeadlineTimer deadline(std::chrono::seconds(3));
    const auto write = test::ChildProcess::run({vesk, "defaults", "write", "useFahrenheit", "-bool", "false"});
    ASSERT_EQ(write.status, 0) << write.errors;
    bool shown = false;
    while (!shown && !deadline.hasExpired()) {
        shown = showsMinusAndOneDigit(probe->grab(window->id));
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(shown) << "-7 did not show within 3 s\n" << host.errors();
    EXPECT_TRUE(host.isRunning());
}

// A backup tool renames an older copy over the settings file while the saver runs; later the
// user removes the file. After the next announced change the saver shows what the file now at
// the place holds, and its own writes go there.
TEST_F(SettingsAcrossProcessesTest, ARunningSaverFollowsASettingsFileThatWasReplacedOrRemoved)
{
    constexpr QRgb white = qRgb(0xFF, 0xFF, 0xFF);
    test::ChildProcess host({saver, "--window", "960x540"});
    const auto window = probe->waitForWindowOf(host.pid());
    ASSERT_TRUE(window) << host.errors();
    ASSERT_TRUE(windowComesToShow(window->id, [](const QImage& picture) { return test::columnRunsOf(picture, ink).size() == 3; }))
        << "the temperature never showed\n"
        << host.errors();

    const std::string path = sandbox.suitePath("app.vesk.vesk");
    const std::string restored = sandbox.folder().path() + "/restored.sqlite3";
    {
        auto backup = SqliteSettingsSuite::open(restored);
        ASSERT_TRUE(backup->setString(key::displayMode, "clock"));
        ASSERT_TRUE(backup->setString(key::bgColor, "#FF102030"));
        ASSERT_TRUE(backup->setString(key::fontColor, "#FFF0E040"));
        ASSERT_TRUE(backup->setBool(key::burnInDrift, false));
    }
    ASSERT_EQ(std::rename(restored.c_str(), path.c_str()), 0);
    ASSERT_EQ(test::ChildProcess::run({vesk, "defaults", "write", "use24HourClock", "-bool", "NO"}).status, 0);

    EXPECT_TRUE(windowComesToShow(window->id, [](const QImage& picture) { return test::columnRunsOf(picture, ink).size() >= 5; }))
        << "the saver did not show the restored clock\n"
        << host.errors();
    EXPECT_EQ(test::ChildProcess::run({vesk, "defaults", "read", "displayMode"}).output, "clock\n");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        EXPECT_EQ(entry.path().string().find(".damaged-"), std::string::npos) << entry.path();

    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
    ASSERT_EQ(test::ChildProcess::run({vesk, "defaults", "write", "displayMode", "-string", "temperature"}).status, 0);

    // A fresh file holds the default colours: white digits on black, from the temperature the
    // saver still knows.
    EXPECT_TRUE(
        windowComesToShow(window->id, [](const QImage& picture) { return test::columnRunsOf(picture, white).size() == 3; }))
        << "the saver did not follow the recreated file\n"
        << host.errors();
    EXPECT_TRUE(host.isRunning());
}

}  // namespace
}  // namespace vesk
