// vesk-saver --options as a user and a screen reader meet it: the real window on the X display,
// read and driven through AT-SPI, changing a saver that runs in another process.
#include "SaverProgramTest.h"
#include "SessionBus.h"
#include "X11Probe.h"

#include "saver/settings/SettingsKeys.h"
#include "support/ChildProcess.h"
#include "support/HttpsTestServer.h"
#include "support/QtTestLoop.h"
#include "support/ScopedEnvironment.h"
#include "support/SqliteWriteLock.h"
#include "support/WaitUntil.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

namespace vesk {
namespace {

constexpr QRgb background = qRgb(0x10, 0x20, 0x30);
constexpr QRgb ink = qRgb(0xF0, 0xE0, 0x40);
// The system's Python: it is the one that has the AT-SPI bindings (python3-pyatspi).
const std::string python = "/usr/bin/python3";
const std::string reader = std::string(VESK_SOURCE_DIR) + "/tests/support/atspi_reader.py";

// One accessible control of the window as the reader lists it.
struct Accessible {
    std::string role;
    std::string name;
    std::string label;  // the name of the label it is labelled by
    std::string states;
    std::string description;

    [[nodiscard]] bool has(const std::string& state) const
    {
        std::istringstream list(states);
        std::string each;
        while (std::getline(list, each, ','))
            if (each == state)
                return true;
        return false;
    }
};

std::vector<Accessible> parseAccessibles(const std::string& listing)
{
    std::vector<Accessible> accessibles;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Accessible accessible;
        std::getline(fields, accessible.role, '\t');
        std::getline(fields, accessible.name, '\t');
        std::getline(fields, accessible.label, '\t');
        std::getline(fields, accessible.states, '\t');
        std::getline(fields, accessible.description, '\t');
        accessibles.push_back(accessible);
    }
    return accessibles;
}

std::optional<Accessible> find(const std::vector<Accessible>& accessibles, const std::string& role, const std::string& name)
{
    const auto found = std::find_if(
        accessibles.begin(), accessibles.end(), [&](const Accessible& each) { return each.role == role && each.name == name; });
    return found == accessibles.end() ? std::nullopt : std::optional(*found);
}

std::optional<Accessible> labelledBy(
    const std::vector<Accessible>& accessibles, const std::string& role, const std::string& label)
{
    const auto found = std::find_if(
        accessibles.begin(), accessibles.end(), [&](const Accessible& each) { return each.role == role && each.label == label; });
    return found == accessibles.end() ? std::nullopt : std::optional(*found);
}

// The test's own application comes first, before the programs' platform is left open.
class OptionsWindowOnDisplayTest : private test::UsesGuiApplication, public test::SaverProgramTest {
protected:
    void SetUp() override
    {
        probe = test::X11Probe::open();
        if (!probe || !test::SessionBus::isThere())
            GTEST_SKIP() << "needs an X display and a D-Bus session bus (run through scripts/test)";
        // Qt joins the accessibility bus only if it is there when the program starts.
        const auto bus = read({"bus"});
        ASSERT_EQ(bus.status, 0) << "AT-SPI is not available (scripts/setup installs it): " << bus.errors;
    }

    [[nodiscard]] static test::ChildProcess::Result read(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {python, reader});
        return test::ChildProcess::run(arguments);
    }

    [[nodiscard]] static test::ChildProcess::Result readWindowOf(
        const test::ChildProcess& options, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin() + 1, std::to_string(options.pid()));
        return read(std::move(arguments));
    }

    // A saver in a window of its own, showing the temperature.
    void startSaverShowingTheTemperature()
    {
        cacheFreshTemperature(21.6);
        setText(key::bgColor, "#FF102030");
        setText(key::fontColor, "#FFF0E040");
        setBool(key::burnInDrift, false);
        setBool(key::use24HourClock, false);
        saverWindow = std::make_unique<test::ChildProcess>(std::vector<std::string> {saver, "--window", "960x540"});
        const auto window = probe->waitForWindowOf(saverWindow->pid());
        ASSERT_TRUE(window) << saverWindow->errors();
        windowId = window->id;
        ASSERT_TRUE(windowComesToShow(threeGlyphGroups)) << "the temperature never showed\n" << saverWindow->errors();
    }

    // "22°" is three glyph groups in the ink colour; a 12-hour clock ("h:mm am") has more.
    static bool threeGlyphGroups(const QImage& picture)
    {
        return test::pixelsNear(picture, background) > picture.width() * picture.height() / 2
            && test::columnRunsOf(picture, ink).size() == 3;
    }

    static bool aClock(const QImage& picture) { return test::columnRunsOf(picture, ink).size() >= 5; }

    // Polls the saver's window until its picture satisfies `shows`, for at most 20 s.
    template<typename Condition>
    [[nodiscard]] bool windowComesToShow(Condition shows) const
    {
        const QDeadlineTimer deadline(std::chrono::seconds(20));
        while (!deadline.hasExpired()) {
            if (shows(probe->grab(windowId)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // The exit status, or none while it still runs after 20 s.
    [[nodiscard]] static std::optional<int> exitStatusOf(test::ChildProcess& process)
    {
        const QDeadlineTimer deadline(std::chrono::seconds(20));
        while (process.isRunning()) {
            if (deadline.hasExpired())
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return process.wait();
    }

    // Opens the options window, chooses "Clock", ends the window with `end` and checks that it
    // ended well and that the saver in the other process came to show the clock.
    template<typename End>
    void chooseTheClockAndEndWith(End end)
    {
        startSaverShowingTheTemperature();
        test::ChildProcess options({saver, "--options"});
        const auto chosen = readWindowOf(options, {"choose", "Display Mode:", "Clock"});
        ASSERT_EQ(chosen.status, 0) << chosen.errors << options.errors();

        end(options);

        EXPECT_EQ(exitStatusOf(options), 0) << options.errors();
        EXPECT_EQ(settings()->stringForKey(key::displayMode), "clock");
        EXPECT_TRUE(windowComesToShow(aClock)) << "the saver did not change to the clock\n" << saverWindow->errors();
        EXPECT_TRUE(saverWindow->isRunning());
    }

    std::unique_ptr<test::X11Probe> probe;
    std::unique_ptr<test::ChildProcess> saverWindow;
    unsigned long windowId = 0;

private:
    test::ScopedEnvironment m_accessibility {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"};
};

TEST_F(OptionsWindowOnDisplayTest, AScreenReaderFindsEveryControlByItsVisibleText)
{
    cacheFreshTemperature(21.6);
    setText(key::displayMode, "alternating");
    test::ChildProcess options({saver, "--options"});
    const auto listing = readWindowOf(options, {"describe"});
    ASSERT_EQ(listing.status, 0) << listing.errors << options.errors();
    const auto accessibles = parseAccessibles(listing.output);

    EXPECT_TRUE(find(accessibles, "frame", "vesk° Preferences")) << listing.output;
    EXPECT_TRUE(find(accessibles, "image", "Preview")) << listing.output;

    // A pop-up is announced by its label and its selection.
    const auto displayMode = labelledBy(accessibles, "combo box", "Display Mode:");
    ASSERT_TRUE(displayMode) << listing.output;
    EXPECT_EQ(displayMode->name, "Temperature + Clock");
    EXPECT_TRUE(displayMode->has("enabled"));
    for (const char* label : {"Unit:", "Theme:", "Font:"})
        EXPECT_TRUE(labelledBy(accessibles, "combo box", label)) << label << '\n' << listing.output;
    EXPECT_TRUE(labelledBy(accessibles, "text", "Your city:")) << listing.output;
    EXPECT_TRUE(labelledBy(accessibles, "push button", "Background:")) << listing.output;
    EXPECT_TRUE(labelledBy(accessibles, "push button", "Font Color:")) << listing.output;

    for (const char* title : {"Swap screens (clock ↔ temperature)", "24-Hour Clock", "Use my internet's rough location if needed",
             "Auto-detect (US→°F, elsewhere→°C)", "Show Feels Like", "Color by Temperature", "Ambient Breathing Mode",
             "Protect my screen from burn-in"})
        EXPECT_TRUE(find(accessibles, "check box", title)) << title << '\n' << listing.output;
    for (const char* title : {"Set", "Done"})
        EXPECT_TRUE(find(accessibles, "push button", title)) << title << '\n' << listing.output;

    // The dimmed swap row is not only grey: its check box says it is disabled.
    EXPECT_FALSE(find(accessibles, "check box", "Swap screens (clock ↔ temperature)")->has("enabled"));
    for (const Accessible& each : accessibles)
        EXPECT_FALSE(each.has("showing") && each.name.empty()) << each.role << " without a name\n" << listing.output;
}

TEST_F(OptionsWindowOnDisplayTest, ChoosingTheClockAndPressingDoneChangesASaverInAnotherProcess)
{
    chooseTheClockAndEndWith([](const test::ChildProcess& options) {
        const auto pressed = readWindowOf(options, {"press", "Done"});
        ASSERT_EQ(pressed.status, 0) << pressed.errors;
    });
}

TEST_F(OptionsWindowOnDisplayTest, ChoosingTheClockAndPressingEscapeChangesASaverInAnotherProcess)
{
    chooseTheClockAndEndWith([](const test::ChildProcess&) {
        // The pop-up gave the keyboard back to the window, which has it still.
        const auto escape = test::ChildProcess::run({"xdotool", "key", "Escape"});
        ASSERT_EQ(escape.status, 0) << escape.errors;
    });
}

TEST_F(OptionsWindowOnDisplayTest, AScreenReaderHearsTheHeadingsTheColoursAndTheCityFieldsStatus)
{
    setText(key::bgColor, "#FF102030");
    test::ChildProcess options({saver, "--options"});
    const auto listing = readWindowOf(options, {"describe"});
    ASSERT_EQ(listing.status, 0) << listing.errors << options.errors();
    const auto accessibles = parseAccessibles(listing.output);
    for (const char* heading : {"vesk°", "DISPLAY", "WEATHER", "APPEARANCE"})
        EXPECT_TRUE(find(accessibles, "heading", heading)) << heading << "\n" << listing.output;
    EXPECT_TRUE(find(accessibles, "push button", "Background: #102030")) << listing.output;
    EXPECT_TRUE(find(accessibles, "push button", "Font Color: #FFFFFF (white)")) << listing.output;
    const auto field = labelledBy(accessibles, "text", "Your city:");
    ASSERT_TRUE(field) << listing.output;
    const auto status = readWindowOf(options, {"label", "Using this computer"});
    ASSERT_EQ(status.status, 0) << status.errors;
    EXPECT_EQ(field->description + '\n', status.output);

    test::ChildProcess listener({python, reader, "listen", std::to_string(options.pid()), "5"});
    ASSERT_TRUE(test::waitUntil([&] { return listener.output().find("listening") != std::string::npos; }, 20))
        << listener.errors();
    const auto typed = readWindowOf(options, {"type", "Your city:", "59.91, 10.75"});
    ASSERT_EQ(typed.status, 0) << typed.errors;
    EXPECT_EQ(listener.wait(), 0) << listener.errors();
    const std::string said = "Weather for 59.91, 10.75";
    EXPECT_NE(listener.output().find("description\ttext\t" + said + '\n'), std::string::npos) << listener.output();
    EXPECT_NE(listener.output().find("name\tlabel\t" + said + '\n'), std::string::npos) << listener.output();
    ASSERT_EQ(readWindowOf(options, {"press", "Done"}).status, 0);
    EXPECT_EQ(exitStatusOf(options), 0) << options.errors();
}

// Qt leaves pop-up menus out of the accessible tree (a screen reader follows them by their
// focus events), so the menu is seen as the process's second window on the display.
TEST_F(OptionsWindowOnDisplayTest, TheMenuKeyAndShiftF10OpenThePreviewsMenuWhosePreferencesOpenTheWindow)
{
    test::ChildProcess preview({saver, "--preview"});
    const auto window = probe->waitForWindowOf(preview.pid());
    ASSERT_TRUE(window) << preview.errors();
    const std::string id = std::to_string(window->id);
    const auto windowsShown
        = [&](std::size_t count) { return test::waitUntil([&] { return probe->windowsOf(preview.pid()).size() == count; }, 10); };
    for (const char* key : {"Menu", "shift+F10"}) {
        ASSERT_EQ(test::ChildProcess::run({"xdotool", "windowfocus", "--sync", id, "key", key}).status, 0);
        EXPECT_TRUE(windowsShown(2)) << key << " opened no menu";
        if (key == std::string("Menu")) {
            ASSERT_EQ(test::ChildProcess::run({"xdotool", "key", "Escape"}).status, 0);
            EXPECT_TRUE(windowsShown(1)) << "Escape did not close the menu";
        }
    }
    // Up from no item is the last one, "Preferences…".
    ASSERT_EQ(test::ChildProcess::run({"xdotool", "key", "--delay", "100", "Up", "Return"}).status, 0);
    const auto options = readWindowOf(preview, {"describe"});
    EXPECT_EQ(options.status, 0) << options.errors;
    preview.terminate();
}

TEST_F(OptionsWindowOnDisplayTest, ASecondOptionsWindowIsNotOpenedTheOpenOneComesForwardInstead)
{
    test::ChildProcess first({saver, "--options"});
    const auto shown = readWindowOf(first, {"describe"});
    ASSERT_EQ(shown.status, 0) << shown.errors << first.errors();
    const auto window = probe->waitForWindowOf(first.pid());
    ASSERT_TRUE(window);
    const unsigned long cover = probe->createWindow(probe->screenSize(), background);
    ASSERT_TRUE(test::waitUntil([&] { return probe->isStackedAbove(cover, window->id); }, 10));

    test::ChildProcess second({saver, "--options"});

    EXPECT_EQ(exitStatusOf(second), 0) << second.errors();
    EXPECT_TRUE(test::waitUntil([&] { return probe->isStackedAbove(window->id, cover); }, 10))
        << "the open window did not come forward";
    EXPECT_TRUE(first.isRunning());
    EXPECT_EQ(probe->windowsOf(first.pid()).size(), 1u);
    probe->destroyWindow(cover);
}

// A weather-only setting tells no other saver by itself; "Done" does, before the process ends.
TEST_F(OptionsWindowOnDisplayTest, DoneAnnouncesAWeatherOnlyChangeOnTheSessionBusBeforeTheProcessEnds)
{
    cacheFreshTemperature(21.6);
    test::SessionBus bus;
    test::ChildProcess options({saver, "--options"});
    const auto toggled = readWindowOf(options, {"toggle", "Show Feels Like"});
    ASSERT_EQ(toggled.status, 0) << toggled.errors << options.errors();
    test::QtTestLoop loop;
    ASSERT_TRUE(loop.runUntil([this] { return settings()->boolForKey(key::showFeelsLike); }, 20'000)) << options.errors();

    const auto pressed = readWindowOf(options, {"press", "Done"});
    ASSERT_EQ(pressed.status, 0) << pressed.errors;
    EXPECT_EQ(exitStatusOf(options), 0) << options.errors();
    EXPECT_TRUE(bus.settingsChangeArrives(20'000));
}

// A value that could not be stored by the time the window closed is said, and the process
// fails: a person or a script must not take it as saved.
TEST_F(OptionsWindowOnDisplayTest, ASettingStillNotStoredAtTheEndIsAnErrorWithItsReason)
{
    setBool(key::use24HourClock, false);
    test::ChildProcess options({saver, "--options"});
    {
        const test::SqliteWriteLock otherProcess(sandbox.suitePath("app.vesk.vesk"));
        const auto toggled = readWindowOf(options, {"toggle", "24-Hour Clock"});
        ASSERT_EQ(toggled.status, 0) << toggled.errors << options.errors();
        const auto pressed = readWindowOf(options, {"press", "Done"});
        ASSERT_EQ(pressed.status, 0) << pressed.errors;

        EXPECT_EQ(exitStatusOf(options), 1) << options.errors();
    }
    EXPECT_NE(options.errors().find("vesk-saver: a setting was not stored: database is locked"), std::string::npos)
        << options.errors();
}

// "Done" while the city the user typed is still being searched for: the answer is stored
// before the process ends.
TEST_F(OptionsWindowOnDisplayTest, DoneWhileACitySearchIsOutStoresTheCity)
{
    test::HttpsTestServer places;
    places.answer("/search",
        {.status = 200,
            .headers = {},
            .body = R"([{"lat":"45.5152","lon":"-122.6784","name":"Portland","display_name":"Portland, Oregon"}])",
            .delaySeconds = 2});
    const test::ScopedEnvironment trust("SSL_CERT_FILE", places.certificateFile());
    const test::ScopedEnvironment nominatim("VESK_NOMINATIM_URL", places.baseURL());
    test::ChildProcess options({saver, "--options"});

    const auto typed = readWindowOf(options, {"type", "Your city:", "Portland"});
    ASSERT_EQ(typed.status, 0) << typed.errors << options.errors();
    test::QtTestLoop loop;
    ASSERT_TRUE(loop.runUntil([&] { return places.received("/search").size() == 1; }, 20'000)) << options.errors();
    const auto pressed = readWindowOf(options, {"press", "Done"});
    ASSERT_EQ(pressed.status, 0) << pressed.errors;

    EXPECT_EQ(exitStatusOf(options), 0) << options.errors();
    const auto stored = settings();
    EXPECT_EQ(stored->doubleForKey(key::manualLatitude), 45.5152);
    EXPECT_NE(stored->stringForKey(key::manualLocationName).value_or("").find("Portland"), std::string::npos);
}

}  // namespace
}  // namespace vesk
