// The installed installer on an X display without XScreenSaver: vesk-installer --apply writes
// vesk-idle's autostart entry for the vesk-idle of its layout and starts it, that vesk-idle
// shows the saver beside it, and the entry starts the same program again. Each run has an
// Xvfb and a session bus of its own.
#include "InstalledTree.h"

#include "host/XvfbServer.h"
#include "idle/AutostartEntry.h"
#include "support/ChildProcess.h"
#include "support/FakePrograms.h"
#include "support/TemporaryFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

namespace vesk {
namespace {

namespace fs = std::filesystem;

enum class Layout {
    CMakeInstall,   // the installer in PREFIX/lib/vesk, as installed
    DownloadedApp,  // the installed installer bundle copied elsewhere: a home install
    DebianPackage,
};

std::string contentOf(const std::string& path)
{
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

class InstalledIdleTest : public testing::TestWithParam<Layout> {
protected:
    void SetUp() override
    {
        if (GetParam() == Layout::DebianPackage && !test::InstalledTree::builtPackage())
            GTEST_SKIP() << "no package built (scripts/package makes one)";
        auto started = test::XvfbServer::start(24);
        if (const auto* failure = std::get_if<std::string>(&started))
            GTEST_SKIP() << *failure;
        xvfb = std::move(std::get<std::unique_ptr<test::XvfbServer>>(started));
        tree = GetParam() == Layout::DebianPackage ? test::InstalledTree::unpackedPackage() : test::InstalledTree::installed();
        ASSERT_NE(tree, nullptr);
        fs::create_directories(folder.file("run"));
        fs::permissions(folder.file("run"), fs::perms::owner_all);
        bus = std::make_unique<test::ChildProcess>(
            std::vector<std::string> {"dbus-daemon", "--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(test::waitUntil([this] { return bus->output().find('\n') != std::string::npos; }, 10)) << bus->errors();
        busAddress = bus->output().substr(0, bus->output().find('\n'));
        // Nothing on PATH but a failing xscreensaver-command: no XScreenSaver here.
        programs.xscreensaverRuns(false);
    }

    void TearDown() override
    {
        if (idlePid > 0)
            ::kill(idlePid, SIGTERM);
    }

    [[nodiscard]] std::string installer() const
    {
        if (GetParam() != Layout::DownloadedApp)
            return tree->program("vesk-installer");
        const std::string copy = folder.file("Downloads/vesk-installer.app");
        fs::create_directories(folder.file("Downloads"));
        fs::copy(tree->prefix() + "/lib/vesk/vesk-installer.app", copy, fs::copy_options::recursive);
        return copy + "/Contents/Linux/vesk-installer";
    }

    // The vesk-idle the entry must run: the package's, or the installed saver bundle's copy.
    [[nodiscard]] std::string expectedIdle() const
    {
        return GetParam() == Layout::DownloadedApp ? folder.file("home/Library/Screen Savers/vesk.saver/Contents/Linux/vesk-idle")
                                                   : tree->program("vesk-idle");
    }

    [[nodiscard]] std::vector<std::string> inSession(const std::vector<std::string>& command) const
    {
        std::vector<std::string> full {"env", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "PATH=" + programs.folder(),
            "DBUS_SESSION_BUS_ADDRESS=" + busAddress, "XDG_RUNTIME_DIR=" + folder.file("run"), "HOME=" + folder.file("home"),
            "XDG_CONFIG_HOME=" + folder.file("config"), "XDG_DATA_HOME=" + folder.file("data"), "VESK_IDLE_MINUTE_SECONDS=1",
            "VESK_IP_LOCATION_URL=https://127.0.0.1:9", "VESK_MET_NORWAY_URL=https://127.0.0.1:9",
            "VESK_NWS_URL=https://127.0.0.1:9", "VESK_NOMINATIM_URL=https://127.0.0.1:9", "VESK_WEBSITE_URL=https://127.0.0.1:9"};
        full.insert(full.end(), command.begin(), command.end());
        return full;
    }

    // The process that owns `name` on the session bus; 0 for none.
    [[nodiscard]] pid_t ownerOf(const std::string& name) const
    {
        const auto reply = test::ChildProcess::run(
            {"env", "DBUS_SESSION_BUS_ADDRESS=" + busAddress, "gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                "--object-path", "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", name});
        // "(uint32 1234,)"
        const auto number = reply.output.find(' ');
        return reply.status == 0 && number != std::string::npos ? std::stoi(reply.output.substr(number + 1)) : 0;
    }

    // The program the watching vesk-idle runs, once one watches.
    [[nodiscard]] std::string watchingIdle()
    {
        if (!test::waitUntil([this] { return ownerOf("app.vesk.vesk.Idle") > 0; }, 15))
            return {};
        idlePid = ownerOf("app.vesk.vesk.Idle");
        std::error_code error;
        return fs::read_symlink("/proc/" + std::to_string(idlePid) + "/exe", error).string();
    }

    test::TemporaryFolder folder;
    std::unique_ptr<test::XvfbServer> xvfb;
    std::unique_ptr<test::InstalledTree> tree;
    std::unique_ptr<test::ChildProcess> bus;
    std::string busAddress;
    test::FakePrograms programs;
    pid_t idlePid = 0;
};

TEST_P(InstalledIdleTest, TheInstallerHasItsOwnVeskIdleWatchNowAndWithEverySession)
{
    const auto applied = test::ChildProcess::run(inSession({installer(), "--apply"}));
    ASSERT_EQ(applied.status, 0) << applied.output << applied.errors;
    EXPECT_NE(applied.output.find("; vesk-idle shows vesk after 5 idle minutes, now and with every session\n"), std::string::npos)
        << applied.output;
    const std::string entry = folder.file("config/autostart/vesk-idle.desktop");
    EXPECT_EQ(contentOf(entry), AutostartEntry::text(expectedIdle()));

    ASSERT_EQ(watchingIdle(), expectedIdle());
    // It finds the saver beside it: five of its one-second minutes on, the saver shows.
    EXPECT_TRUE(test::waitUntil([this] { return ownerOf("app.vesk.vesk.Saver") > 0; }, 30));
    ::kill(idlePid, SIGTERM);
    ASSERT_TRUE(test::waitUntil([this] { return ownerOf("app.vesk.vesk.Idle") == 0; }, 10));
    idlePid = 0;

    // The session's next start, as GLib's launcher reads the entry.
    const auto launched = test::ChildProcess::run(inSession({"/usr/bin/gio", "launch", entry}));
    ASSERT_EQ(launched.status, 0) << launched.errors;
    EXPECT_EQ(watchingIdle(), expectedIdle());
}

INSTANTIATE_TEST_SUITE_P(Layouts, InstalledIdleTest,
    testing::Values(Layout::CMakeInstall, Layout::DownloadedApp, Layout::DebianPackage),
    [](const testing::TestParamInfo<Layout>& info) {
        switch (info.param) {
        case Layout::CMakeInstall: return "cmakeInstall";
        case Layout::DownloadedApp: return "downloadedApp";
        case Layout::DebianPackage: return "debianPackage";
        }
        return "";
    });

}  // namespace
}  // namespace vesk
