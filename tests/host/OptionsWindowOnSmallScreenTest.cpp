// vesk-saver --options on screens smaller than the window's content, under a window manager
// (openbox) that frames it: the framed window fits the screen, and a keyboard user reaches the
// last check box and "Done" with Tab, sees them and presses them.
#include "SaverProgramTest.h"
#include "SessionBus.h"
#include "XvfbServer.h"

#include "saver/settings/SettingsKeys.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/WaitUntil.h"

#include <QRect>
#include <QRectF>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace vesk {
namespace {

const std::string python = "/usr/bin/python3";
const std::string reader = std::string(VESK_SOURCE_DIR) + "/tests/support/atspi_reader.py";
const std::string windowTitle = "vesk° Preferences";

struct SmallScreen {
    const char* name;
    int width;
    int height;
    int scale;    // QT_SCALE_FACTOR
    int fontDpi;  // QT_FONT_DPI
};

// The last of the numbers `pattern` captures in `text`.
std::optional<int> captured(const std::string& text, const char* pattern)
{
    // Only the first match is read, and of it the first group; text without a match gives nullopt,
    // which clientGeometry passes on.
    const auto match = QRegularExpression(pattern).match(QString::fromStdString(text));
    return match.hasMatch() ? std::optional(match.captured(1).toInt()) : std::nullopt;
}

// The options window's client area on the screen, as xwininfo gives it.
std::optional<QRect> clientGeometry(const std::string& window)
{
    const auto info = test::ChildProcess::run({"xwininfo", "-id", window});
    const auto x = captured(info.output, R"(Absolute upper-left X:\s+(-?\d+))");
    const auto y = captured(info.output, R"(Absolute upper-left Y:\s+(-?\d+))");
    // The capital letter matters: xwininfo also prints a "Border width:" line, which this
    // case-sensitive pattern passes over.
    const auto width = captured(info.output, R"(Width:\s+(\d+))");
    const auto height = captured(info.output, R"(Height:\s+(\d+))");
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

// The frame the window manager put around the window: left, right, top, bottom.
std::optional<QMargins> frameExtents(const std::string& window)
{
    const auto property = test::ChildProcess::run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"});
    const auto match = QRegularExpression(R"(= (\d+), (\d+), (\d+), (\d+))").match(QString::fromStdString(property.output));
    if (!match.hasMatch())
        return std::nullopt;
    // The property lists left, right, top, bottom while QMargins takes left, top, right, bottom,
    // so the second and third numbers trade places: "= 1, 1, 20, 5" becomes QMargins(1, 20, 1, 5).
    return QMargins(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(), match.captured(4).toInt());
}

// SetUp starts a screen of the tested size and then openbox on it; the test body starts the
// options window. Members are destroyed in reverse order of declaration, so the window manager
// goes before its server.
class OptionsWindowOnSmallScreenTest : public test::SaverProgramTest, public testing::WithParamInterface<SmallScreen> {
protected:
    void SetUp() override
    {
        if (!test::SessionBus::isThere())
            GTEST_SKIP() << "needs a D-Bus session bus (run through scripts/test)";
        auto started = test::XvfbServer::start(24, std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height));
        // The result holds either the server or an error text. The assertion has to be fatal,
        // because the std::get on the next line would throw if it held the text.
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<test::XvfbServer>>(started)) << std::get<std::string>(started);
        m_xvfb = std::move(std::get<std::unique_ptr<test::XvfbServer>>(started));
        m_windowManager = std::make_unique<test::ChildProcess>(std::vector<std::string> {"openbox", "--sm-disable"});
        // A window manager that follows EWMH sets this root property once it runs. Without the
        // wait the options window could open before anything is there to frame it.
        const bool managed = test::waitUntil(
            [] {
                return test::ChildProcess::run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id")
                    != std::string::npos;
            },
            20);
        ASSERT_TRUE(managed) << "openbox did not start (scripts/setup installs it): " << m_windowManager->errors();
        const auto bus = read({"bus"});
        ASSERT_EQ(bus.status, 0) << "AT-SPI is not available (scripts/setup installs it): " << bus.errors;
    }

    [[nodiscard]] static test::ChildProcess::Result read(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {python, reader});
        return test::ChildProcess::run(arguments);
    }

    // Tabs to the control and gives where it is, in the screen's device-independent pixels.
    [[nodiscard]] static std::optional<QRect> tabTo(const test::ChildProcess& options, const std::string& name)
    {
        const auto reached = read({"tab-to", std::to_string(options.pid()), name});
        std::istringstream numbers(reached.output);
        int x = 0, y = 0, width = 0, height = 0;
        if (reached.status != 0 || !(numbers >> x >> y >> width >> height)) {
            // ADD_FAILURE, because the fatal ASSERT macros cannot be used in a function that
            // returns a value; the empty result lets the caller stop.
            ADD_FAILURE() << name << ": " << reached.errors;
            return std::nullopt;
        }
        return QRect(x, y, width, height);
    }

private:
    std::unique_ptr<test::XvfbServer> m_xvfb;
    std::unique_ptr<test::ChildProcess> m_windowManager;
    test::ScopedEnvironment m_accessibility {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"};
};

TEST_P(OptionsWindowOnSmallScreenTest, FitsTheScreenAndEveryControlCanBeReachedAndPressed)
{
    // Both variables must be set before the program starts, since a child gets its environment at
    // launch.
    const test::ScopedEnvironment scale("QT_SCALE_FACTOR", std::to_string(GetParam().scale));
    const test::ScopedEnvironment fontDpi("QT_FONT_DPI", std::to_string(GetParam().fontDpi));
    test::ChildProcess options({saver, "--options"});

    std::string window;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            window = test::ChildProcess::run({"xdotool", "search", "--pid", std::to_string(options.pid()), "--name", windowTitle})
                         .output;
            return !window.empty();
        },
        20))
        << options.errors();
    // xdotool prints one window id to a line, and only the first is kept.
    window = window.substr(0, window.find('\n'));
    // The window manager frames the window and vesk refits it to what is left of the screen.
    std::optional<QRect> framed;
    // Both the place and the frame can still change, so each round reads them afresh and a missing
    // one counts as not fitting. A client of 460 by 700 with margins of 1, 20, 1 and 5 gives 462
    // by 725. The variable lives outside the lambda so that the failure message can give the last
    // height seen.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto client = clientGeometry(window);
            const auto frame = frameExtents(window);
            framed = client && frame ? std::optional(client->marginsAdded(*frame)) : std::nullopt;
            return framed && QRect(0, 0, GetParam().width, GetParam().height).contains(*framed);
        },
        10))
        << "the framed window " << (framed ? framed->height() : 0) << " high does not fit the screen";

    // AT-SPI gives places in device-independent pixels; the window is 460 of them wide.
    const QRect client = *clientGeometry(window);
    // Measured from the window itself: at a scale of 2 it is 920 pixels wide, so the ratio is 2
    // and a 1920x1080 screen becomes 960x540, comparable with the places tabTo returns.
    const double ratio = client.width() / 460.0;
    const auto logical = [ratio](const QRect& pixels) {
        return QRect(QRectF(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio, pixels.height() / ratio).toRect());
    };
    const QRect logicalScreen = logical(QRect(0, 0, GetParam().width, GetParam().height));
    const QRect logicalClient = logical(client);
    // The order matters: "Done" ends the program, so the check box has to be pressed first. Space
    // goes to the control that has the focus, which is the one tabTo has just moved to.
    for (const char* name : {"Protect my screen from burn-in", "Done"}) {
        const auto place = tabTo(options, name);
        ASSERT_TRUE(place) << name;
        EXPECT_TRUE(logicalScreen.contains(*place)) << name << " is off the screen";
        EXPECT_TRUE(logicalClient.contains(*place)) << name << " is outside the window";
        ASSERT_EQ(test::ChildProcess::run({"xdotool", "key", "space"}).status, 0);
    }

    ASSERT_TRUE(test::waitUntil([&] { return !options.isRunning(); }, 20)) << "Done did not end the window";
    EXPECT_EQ(options.wait(), 0) << options.errors();
    // Read after the program has ended; the test itself stores nothing under this key, so the
    // false has to come from the space pressed on the check box.
    EXPECT_EQ(settings()->boolForKey(key::burnInDrift), false) << "the last check box was not toggled";
}

// The second screen leaves only 960x540 device-independent pixels; the third keeps a scale of 1
// and enlarges the fonts by 144/96, one and a half times. The names become part of the test names,
// so they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Screens, OptionsWindowOnSmallScreenTest,
    testing::Values(SmallScreen {"laptop1366x768", 1366, 768, 1, 96}, SmallScreen {"scaled1920x1080", 1920, 1080, 2, 96},
        SmallScreen {"fontDpi144on1920x1080", 1920, 1080, 1, 144}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
