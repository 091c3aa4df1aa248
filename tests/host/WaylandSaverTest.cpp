#include "SaverProgramTest.h"
#include "WestonSession.h"

#include "saver/settings/SettingsKeys.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/WaitUntil.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace vesk {
namespace {

constexpr QRgb background = qRgb(0x20, 0x30, 0x60);
constexpr QRgb glyphs = qRgb(0xFF, 0xFF, 0xFF);

using test::waitUntil;

void xdotool(const std::string& arguments)
{
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// The full-screen saver on a real compositor: Qt's wayland platform on weston, whose outputs
// are windows on the test's X display, so that xdotool's key presses and pointer moves reach
// the saver through weston's seat.
class WaylandSaverTest : public test::SaverProgramTest {
protected:
    void SetUp() override
    {
        auto started = test::WestonSession::start(outputScale());
        if (auto* error = std::get_if<std::string>(&started))
            GTEST_SKIP() << "needs weston: " << *error;
        weston = std::move(std::get<std::unique_ptr<test::WestonSession>>(started));
        cacheFreshTemperature(21.6);
        setText(key::bgColor, "#FF203060");
        setText(key::fontColor, "#FFFFFFFF");
        setBool(key::burnInDrift, false);
        // Both outputs' windows lie at the top left of the X display: this point is on them.
        xdotool("mousemove 100 100");
    }

    [[nodiscard]] virtual int outputScale() const { return 1; }

    // The output `index` (0 or 1) of a screenshot of them all, side by side.
    [[nodiscard]] QImage output(const QImage& screenshot, int index) const
    {
        const QSize size = weston->outputSize();
        return screenshot.copy(index * size.width(), 0, size.width(), size.height());
    }

    // Whether the screenshot shows the saver's background on most of every output.
    [[nodiscard]] bool showsTheSaver(const QImage& screenshot) const
    {
        const QSize size = weston->outputSize();
        if (screenshot.width() < 2 * size.width())
            return false;
        for (int index = 0; index < 2; ++index) {
            if (test::pixelsNear(output(screenshot, index), background) < size.width() * size.height() / 2)
                return false;
        }
        return true;
    }

    // Starts the saver full screen and waits until both outputs show it.
    [[nodiscard]] std::unique_ptr<test::ChildProcess> startSaver() const
    {
        auto host = std::make_unique<test::ChildProcess>(std::vector<std::string> {saver});
        EXPECT_TRUE(waitUntil([&] { return showsTheSaver(weston->screenshot()); })) << host->errors() << weston->log();
        return host;
    }

    // Once the content has faded in, the picture is still: every output shows what the
    // offscreen snapshot of that moment shows at the output's size, pixel for pixel.
    void expectEveryOutputShowsTheSnapshotOfTheSameMoment() const
    {
        const QSize size = weston->outputSize();
        const QImage picture = snapshot(std::to_string(size.width()) + "x" + std::to_string(size.height()), "3")
                                   .convertToFormat(QImage::Format_RGB32);
        const auto host = startSaver();
        QImage shot;
        EXPECT_TRUE(waitUntil([&] {
            shot = weston->screenshot();
            return showsTheSaver(shot) && output(shot, 0).convertToFormat(QImage::Format_RGB32) == picture
                && output(shot, 1).convertToFormat(QImage::Format_RGB32) == picture;
        })) << host->errors();
        EXPECT_TRUE(host->isRunning()) << host->errors();
    }

    std::unique_ptr<test::WestonSession> weston;
    test::ScopedEnvironment wayland {"QT_QPA_PLATFORM", "wayland"};
};

TEST_F(WaylandSaverTest, EveryOutputShowsTheCachedTemperatureOnTheConfiguredBackground)
{
    const auto host = startSaver();
    // The fade-in of the content is over by then.
    QImage shot;
    ASSERT_TRUE(waitUntil([&] {
        shot = weston->screenshot();
        return showsTheSaver(shot) && test::columnRunsOf(output(shot, 0), glyphs).size() >= 3
            && test::columnRunsOf(output(shot, 1), glyphs).size() >= 3;
    })) << host->errors();
    for (int index = 0; index < 2; ++index) {
        const QImage shown = output(shot, index);
        // "22" and the degree ring, on one line across the middle of the output.
        const auto runs = test::columnRunsOf(shown, glyphs);
        ASSERT_EQ(runs.size(), 3u) << "output " << index;
        EXPECT_LT(runs.front().first, shown.width() / 3) << "output " << index;
        EXPECT_GT(runs.back().second, 2 * shown.width() / 3) << "output " << index;
        EXPECT_GT(test::pixelsNear(shown, glyphs), shown.width() * shown.height() / 20) << "output " << index;
    }
    EXPECT_EQ(test::columnRunsOf(output(shot, 0), glyphs), test::columnRunsOf(output(shot, 1), glyphs));
    EXPECT_TRUE(host->isRunning()) << host->errors();
}

TEST_F(WaylandSaverTest, EveryOutputShowsTheSnapshotOfTheSameMoment)
{
    expectEveryOutputShowsTheSnapshotOfTheSameMoment();
}

// Outputs of scale 2, which Qt reports as a device pixel ratio of 2.
class WaylandScale2SaverTest : public WaylandSaverTest {
protected:
    [[nodiscard]] int outputScale() const override { return 2; }
};

TEST_F(WaylandScale2SaverTest, EveryOutputShowsTheSnapshotOfTheSameMomentAtItsDevicePixels)
{
    expectEveryOutputShowsTheSnapshotOfTheSameMoment();
}

TEST_F(WaylandScale2SaverTest, EveryOutputGetsTheWholeFrameAtItsDevicePixels)
{
    const auto host = startSaver();
    QImage shot;
    ASSERT_TRUE(waitUntil([&] {
        shot = weston->screenshot();
        return showsTheSaver(shot) && test::columnRunsOf(output(shot, 0), glyphs).size() >= 3;
    })) << host->errors();
    const QImage shown = output(shot, 0);
    EXPECT_EQ(shown.size(), QSize(1280, 800));
    // Laid out across the whole output, not in its top left quarter.
    const auto runs = test::columnRunsOf(shown, glyphs);
    EXPECT_LT(runs.front().first, shown.width() / 3);
    EXPECT_GT(runs.back().second, 2 * shown.width() / 3);
    // Every pixel of the window was painted, none left as the backing store cleared it.
    int unpainted = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            unpainted += qAlpha(shot.pixel(x, y)) < 255 ? 1 : 0;
    }
    EXPECT_EQ(unpainted, 0);
}

// The backdrop as a stretched pixel and what lies above it as a subsurface over its box.
class WaylandBoxSaverTest : public WaylandSaverTest, public testing::WithParamInterface<int> {
protected:
    [[nodiscard]] int outputScale() const override { return GetParam(); }
    test::ScopedEnvironment boxSubsurface {"VESK_WAYLAND_BOX_SUBSURFACE", "1"};
};

TEST_P(WaylandBoxSaverTest, EveryOutputShowsTheSnapshotOfTheSameMoment)
{
    expectEveryOutputShowsTheSnapshotOfTheSameMoment();
}

INSTANTIATE_TEST_SUITE_P(
    Scales, WaylandBoxSaverTest, testing::Values(1, 2), [](const auto& info) { return "scale" + std::to_string(info.param); });

TEST_F(WaylandSaverTest, AKeyPressEndsItWithStatus0)
{
    const auto host = startSaver();
    xdotool("key space");
    EXPECT_TRUE(waitUntil([&] { return !host->isRunning(); })) << host->errors();
    EXPECT_EQ(host->wait(), 0) << host->errors();
}

TEST_F(WaylandSaverTest, AClickEndsItWithStatus0)
{
    const auto host = startSaver();
    xdotool("click 1");
    EXPECT_TRUE(waitUntil([&] { return !host->isRunning(); })) << host->errors();
    EXPECT_EQ(host->wait(), 0) << host->errors();
}

TEST_F(WaylandSaverTest, ARealPointerMoveEndsItATwitchDoesNot)
{
    const auto host = startSaver();
    xdotool("mousemove 103 101");
    xdotool("mousemove 100 100");
    EXPECT_FALSE(waitUntil([&] { return !host->isRunning(); }, 1)) << "a twitch of the pointer is no user";
    xdotool("mousemove 400 300");
    EXPECT_TRUE(waitUntil([&] { return !host->isRunning(); })) << host->errors();
    EXPECT_EQ(host->wait(), 0) << host->errors();
}

}  // namespace
}  // namespace vesk
