/*
 * The tests here run vesk-saver -root on private Xvfb servers of three screen depths and judge it
 * by the root window's pixels or by its exit. The shared fixture starts a server of the depth its
 * subclass names, connects a probe to it, then writes the settings and the temperature the saver
 * is to show. On the two TrueColor depths a test polls screen grabs until the colours and the
 * digits appear. On the 8-bit screen the saver has to give up with an error instead.
 */
#include "SaverProgramTest.h"
#include "X11Probe.h"
#include "XvfbServer.h"

#include "saver/settings/SettingsKeys.h"
#include "support/ChildProcess.h"
#include "support/WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

namespace vesk {
namespace {

// These two colours have to match the strings SetUp() writes as settings, which put the alpha FF
// in front: #FF1E3C78 and #FFFFD700.
constexpr QRgb background = qRgb(0x1E, 0x3C, 0x78);
constexpr QRgb ink = qRgb(0xFF, 0xD7, 0x00);

// vesk-saver -root on an X server of the test's own, whose screen has depth(), with the
// colours above and a temperature to show.
class X11VisualTest : public test::SaverProgramTest {
protected:
    void SetUp() override
    {
        auto started = test::XvfbServer::start(depth());
        if (auto* error = std::get_if<std::string>(&started))
            GTEST_SKIP() << *error;
        server = std::move(std::get<std::unique_ptr<test::XvfbServer>>(started));
        // The probe connects to whatever DISPLAY names, so the server has to be started first.
        probe = test::X11Probe::open();
        ASSERT_TRUE(probe) << "cannot connect to the test's Xvfb";
        ASSERT_EQ(probe->rootDepth(), depth());
        setText(key::bgColor, "#FF1E3C78");
        setText(key::fontColor, "#FFFFD700");
        setBool(key::burnInDrift, false);
        cacheFreshTemperature(21.6);
    }

    [[nodiscard]] virtual int depth() const = 0;

    // Members are destroyed in reverse order, so the probe goes before the server it is connected
    // to.
    std::unique_ptr<test::XvfbServer> server;
    std::unique_ptr<test::X11Probe> probe;
};

struct TrueColorScreen {
    const char* name;
    int depth;
    int redBits;
    int greenBits;
    int blueBits;
};

class X11TrueColorScreenTest : public X11VisualTest, public testing::WithParamInterface<TrueColorScreen> {
protected:
    [[nodiscard]] int depth() const override { return GetParam().depth; }

    // `colour` as the screen shows it: narrower channels keep the high bits of each level, wider
    // ones repeat them, which the probe's scaling to 8 bits undoes.
    [[nodiscard]] static QRgb atScreenPrecision(QRgb colour)
    {
        // With 5 bits the level 0x1E (30) becomes 30 >> 3 = 3, then (3 * 255 + 15) / 31 = 25;
        // adding half the maximum rounds to the nearest level. With 10 bits the level stays 30.
        const auto level = [](int value, int bits) {
            if (bits >= 8)
                return value;
            const int maximum = (1 << bits) - 1;
            return ((value >> (8 - bits)) * 255 + maximum / 2) / maximum;
        };
        const auto& row = GetParam();
        return qRgb(level(qRed(colour), row.redBits), level(qGreen(colour), row.greenBits), level(qBlue(colour), row.blueBits));
    }

    // The background fills most of the screen and the ink lies in its middle third, where the
    // digits of the temperature belong.
    [[nodiscard]] static bool showsTheDigits(const QImage& screen)
    {
        // Both thresholds are shares of the whole screen: of the 256000 pixels of a 640x400
        // screen, more than 128000 must be background and more than 1280 in the middle must be
        // ink.
        const int pixels = screen.width() * screen.height();
        const QImage middle = screen.copy(screen.width() / 6, screen.height() / 3, screen.width() * 2 / 3, screen.height() / 3);
        return test::pixelsNear(screen, atScreenPrecision(background), 1) > pixels / 2
            && test::pixelsNear(middle, atScreenPrecision(ink), 1) > pixels / 200;
    }
};

TEST_P(X11TrueColorScreenTest, RootWindowShowsTheDigitsInTheConfiguredColours)
{
    test::ChildProcess host({saver, "-root"});

    // Declared outside the lambda so that the last grab is still there to be saved, whether or not
    // the digits appeared.
    QImage screen;
    const bool shown = test::waitUntil(
        [&] {
            screen = probe->grab();
            return showsTheDigits(screen);
        },
        30);

    const std::string file = std::string("host/x11-root-") + GetParam().name + ".png";
    std::filesystem::create_directories(std::string(VESK_TEST_OUTPUT_DIR) + "/host");
    screen.save(QString::fromStdString(std::string(VESK_TEST_OUTPUT_DIR) + "/" + file));
    EXPECT_TRUE(shown) << "the root window does not show the digits (test-output/" << file << ")\n" << host.errors();
}

INSTANTIATE_TEST_SUITE_P(Depths, X11TrueColorScreenTest,
    testing::Values(TrueColorScreen {"Rgb565", 16, 5, 6, 5}, TrueColorScreen {"Rgb101010", 30, 10, 10, 10}),
    [](const auto& info) { return std::string(info.param.name); });

class X11PseudoColorScreenTest : public X11VisualTest {
protected:
    [[nodiscard]] int depth() const override { return 8; }
};

TEST_F(X11PseudoColorScreenTest, SaverNamesTheVisualItCannotDrawIntoAndFails)
{
    test::ChildProcess host({saver, "-root"});

    ASSERT_TRUE(test::waitUntil([&] { return !host.isRunning(); }, 30)) << "vesk-saver still runs";
    EXPECT_EQ(host.wait(), 1);
    EXPECT_THAT(host.errors(), testing::HasSubstr("vesk-saver: the window's visual (8-bit PseudoColor) cannot be drawn into\n"));
}

}  // namespace
}  // namespace vesk
