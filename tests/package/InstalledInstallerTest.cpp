// The first run as a user meets it: the installed vesk-installer's dialogs on the X display,
// answered through AT-SPI as a screen reader would, against a local place and weather service;
// the place read back by the installed vesk and shown by the installed saver.
#include "InstalledTree.h"

#include "support/ChildProcess.h"
#include "support/FakePrograms.h"
#include "support/HttpsTestServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace vesk {
namespace {

enum class Source { CMakeInstall, DebianPackage };

const std::string python = "/usr/bin/python3";
const std::string reader = std::string(VESK_SOURCE_DIR) + "/tests/support/atspi_reader.py";
const std::string alertTitle = "vesk\u00B0";
constexpr const char* oslo = R"({"latitude": 59.9139, "longitude": 10.7522, "city": "Oslo", "region": "Oslo County"})";
constexpr const char* metNoPath = "/weatherapi/locationforecast/2.0/compact";
constexpr const char* minusSevenAndAHalf
    = R"({"properties":{"timeseries":[{"data":{"instant":{"details":{"air_temperature":-7.4}}}}]}})";

// How many runs of columns hold pixels near white: one for each glyph, or glyphs that touch.
int whiteColumnRuns(const QImage& picture)
{
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < picture.width(); ++x) {
        bool white = false;
        for (int y = 0; y < picture.height() && !white; ++y)
            white = qRed(picture.pixel(x, y)) > 200 && qGreen(picture.pixel(x, y)) > 200 && qBlue(picture.pixel(x, y)) > 200;
        runs += white && !inRun ? 1 : 0;
        inRun = white;
    }
    return runs;
}

class InstalledInstallerTest : public testing::TestWithParam<Source> {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs an X display and a D-Bus session bus (run through scripts/test)";
        if (GetParam() == Source::DebianPackage && !test::InstalledTree::builtPackage())
            GTEST_SKIP() << "no package built (scripts/package makes one)";
        tree = GetParam() == Source::CMakeInstall ? test::InstalledTree::installed() : test::InstalledTree::unpackedPackage();
        ASSERT_NE(tree, nullptr);
        // Qt joins the accessibility bus only if it is there when the program starts.
        const auto bus = test::ChildProcess::run({python, reader, "bus"});
        ASSERT_EQ(bus.status, 0) << "AT-SPI is not available (scripts/setup installs it): " << bus.errors;
        // The test's X server runs no XScreenSaver, and none may be started on it.
        programs.xscreensaverRuns(true);
        server.answer("/", {200, {}, oslo});
        server.answer(metNoPath, {200, {}, minusSevenAndAHalf});
    }

    [[nodiscard]] test::ChildProcess::Result run(const std::string& program, std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), tree->program(program));
        return test::ChildProcess::run(arguments);
    }

    // Presses a button of the installer's alert on the screen, as a screen reader does.
    [[nodiscard]] static test::ChildProcess::Result press(const test::ChildProcess& installer, const std::string& button)
    {
        return test::ChildProcess::run({python, reader, "--title", alertTitle, "press", std::to_string(installer.pid()), button});
    }

    [[nodiscard]] static test::ChildProcess::Result labelWith(const test::ChildProcess& installer, const std::string& text)
    {
        return test::ChildProcess::run({python, reader, "--title", alertTitle, "label", std::to_string(installer.pid()), text});
    }

    // The exit status, or -1 while it still runs after 20 s.
    [[nodiscard]] static int exitStatusOf(test::ChildProcess& process)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (process.isRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return process.isRunning() ? -1 : process.wait();
    }

    std::unique_ptr<test::InstalledTree> tree;
    test::TemporaryFolder home;
    test::TemporaryFolder config;
    test::TemporaryFolder output;
    test::HttpsTestServer server;
    test::FakePrograms programs;

private:
    static inline const std::string nowhere = "https://127.0.0.1:9";
    test::ScopedEnvironment m_home {"HOME", home.path()};
    test::ScopedEnvironment m_config {"XDG_CONFIG_HOME", config.path()};
    test::ScopedEnvironment m_data {"XDG_DATA_HOME", std::nullopt};
    test::ScopedEnvironment m_trust {"SSL_CERT_FILE", server.certificateFile()};
    test::ScopedEnvironment m_ipLocation {"VESK_IP_LOCATION_URL", server.baseURL()};
    test::ScopedEnvironment m_metNorway {"VESK_MET_NORWAY_URL", server.baseURL()};
    test::ScopedEnvironment m_nominatim {"VESK_NOMINATIM_URL", nowhere};
    test::ScopedEnvironment m_nws {"VESK_NWS_URL", nowhere};
    test::ScopedEnvironment m_website {"VESK_WEBSITE_URL", nowhere};
    test::ScopedEnvironment m_platform {"QT_QPA_PLATFORM", std::nullopt};
    test::ScopedEnvironment m_accessibility {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"};
};

TEST_P(InstalledInstallerTest, TheCityChosenAtTheFirstRunIsTheSaversAndIsNotAskedForAgain)
{
    const std::string place = "Oslo, Oslo County";
    {
        test::ChildProcess installer({tree->program("vesk-installer")});
        ASSERT_EQ(press(installer, "Install").status, 0) << installer.errors();
        ASSERT_EQ(press(installer, "Use Oslo").status, 0) << installer.errors();
        const auto ready = labelWith(installer, "showing the temperature in");
        EXPECT_NE(ready.output.find("showing the temperature in " + place + "."), std::string::npos)
            << ready.output << ready.errors;
        ASSERT_EQ(press(installer, "Done").status, 0) << installer.errors();
        EXPECT_EQ(exitStatusOf(installer), 0) << installer.errors();
    }

    EXPECT_EQ(run("vesk", {"defaults", "read", "manualLocationName"}).output, place + "\n");
    EXPECT_EQ(run("vesk", {"defaults", "read", "manualLatitude"}).output, "59.9139\n");
    const std::string picture = output.file("saver.png");
    const auto snapshot = run("vesk-saver", {"--snapshot", picture, "--size", "640x360", "--at", "15"});
    ASSERT_EQ(snapshot.status, 0) << snapshot.errors;
    // "-7°": the minus bar, the digit and the ring; the clock with its hint would be many more.
    EXPECT_EQ(whiteColumnRuns(QImage(QString::fromStdString(picture))), 3);
    EXPECT_EQ(server.received(metNoPath).size(), 1u);

    const auto placeQuestions = server.received("/").size();
    test::ChildProcess again({tree->program("vesk-installer")});
    ASSERT_EQ(press(again, "Install").status, 0) << again.errors();
    const auto ready = labelWith(again, "showing the temperature in");
    EXPECT_NE(ready.output.find("showing the temperature in " + place + "."), std::string::npos) << ready.output << ready.errors;
    ASSERT_EQ(press(again, "Done").status, 0) << again.errors();
    EXPECT_EQ(exitStatusOf(again), 0) << again.errors();
    EXPECT_EQ(server.received("/").size(), placeQuestions);
}

INSTANTIATE_TEST_SUITE_P(Trees, InstalledInstallerTest, testing::Values(Source::CMakeInstall, Source::DebianPackage),
    [](const testing::TestParamInfo<Source>& info) {
        return info.param == Source::CMakeInstall ? "cmakeInstall" : "debianPackage";
    });

}  // namespace
}  // namespace vesk
