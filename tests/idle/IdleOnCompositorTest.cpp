/*
 * These tests run the real vesk-idle in throwaway sessions on mutter, sway and Xvfb and check when
 * it starts the saver. The base fixture makes a private bus, runtime folder and settings; each
 * subclass adds a display server and, where needed, the variable that names it. inSession() puts
 * these into the environment of each command. Whether the saver shows is read from the bus, where
 * it owns a name. Tests that expect no saver wait through several shortened idle times before they
 * look.
 */
#include "host/XvfbServer.h"
#include "platform/settings/SqliteSettingsSuite.h"
#include "saver/settings/SettingsKeys.h"
#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

namespace vesk {
namespace {

namespace fs = std::filesystem;

const std::string binaries = VESK_BINARY_DIR;

bool installed(const char* program)
{
    return test::ChildProcess::run({"sh", "-c", std::string("command -v ") + program}).status == 0;
}

// A desktop session of its own: a session bus, a runtime folder and settings with idleMinutes 1,
// whose minute vesk-idle is told to take as `minuteSeconds` (one second unless changed).
class IdleOnCompositorTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(runtime());
        // A runtime folder is meant for its owner alone.
        fs::permissions(runtime(), fs::perms::owner_all);
        fs::create_directories(folder.file("config/vesk"));
        auto suite = SqliteSettingsSuite::open(folder.file("config/vesk/app.vesk.vesk.sqlite3"));
        // One idle minute, multiplied by the length of a minute in minuteSeconds: the default "1"
        // gives one second of idle time, "3" gives three.
        ASSERT_TRUE(suite->setDouble(key::idleMinutes, 1));
        // --nofork keeps the bus a child of the test, and --print-address=1 sends its address to
        // standard output, where it is read below.
        bus = std::make_unique<test::ChildProcess>(
            std::vector<std::string> {"dbus-daemon", "--session", "--nofork", "--print-address=1"});
        // The line break shows that the address has been written in full.
        ASSERT_TRUE(test::waitUntil([this] { return bus->output().find('\n') != std::string::npos; }, 10)) << bus->errors();
        busAddress = bus->output().substr(0, bus->output().find('\n'));
    }

    [[nodiscard]] std::string runtime() const { return folder.file("run"); }

    // The session's display: the compositor's socket `wayland`, away from the test run's X display.
    [[nodiscard]] virtual std::string displayVariable() const { return "WAYLAND_DISPLAY=" + wayland; }

    [[nodiscard]] std::vector<std::string> inSession(const std::vector<std::string>& command) const
    {
        // env removes the inherited variables first and then applies the assignments, so
        // displayVariable() can set one of the two display variables again. Each session thus sees
        // one display only.
        std::vector<std::string> full {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
            "DBUS_SESSION_BUS_ADDRESS=" + busAddress, "XDG_RUNTIME_DIR=" + runtime(), "XDG_CONFIG_HOME=" + folder.file("config"),
            displayVariable(), "VESK_IDLE_MINUTE_SECONDS=" + minuteSeconds};
        full.insert(full.end(), command.begin(), command.end());
        return full;
    }

    [[nodiscard]] bool busNameOwned(const std::string& name) const
    {
        // gdbus prints (true,) or (false,). A call that fails prints neither, so it counts as not
        // owned.
        return test::ChildProcess::run(inSession({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                                           "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name}))
                   .output.find("true")
            != std::string::npos;
    }

    [[nodiscard]] bool saverShows() const { return busNameOwned("app.vesk.vesk.Saver"); }

    // The environment is put together here, so a test has to change minuteSeconds before this
    // call.
    void startIdle() { idle = std::make_unique<test::ChildProcess>(inSession({binaries + "/bin/vesk-idle"})); }

    // Destruction runs from the bottom up: vesk-idle goes first, then the compositor and the bus,
    // and last the folder that holds their files.
    test::TemporaryFolder folder;
    std::unique_ptr<test::ChildProcess> bus;
    std::string busAddress;
    std::string wayland = "wayland-0";
    std::string minuteSeconds = "1";
    std::unique_ptr<test::ChildProcess> compositor;
    std::unique_ptr<test::ChildProcess> idle;
};

class IdleOnMutterTest : public IdleOnCompositorTest {
protected:
    void SetUp() override
    {
        // Checked before the base SetUp(), so a skipped test starts no bus.
        if (!installed("mutter"))
            GTEST_SKIP() << "needs mutter (scripts/setup installs it)";
        IdleOnCompositorTest::SetUp();
        compositor = std::make_unique<test::ChildProcess>(
            inSession({"mutter", "--headless", "--wayland", "--no-x11", "--virtual-monitor", "1280x720"}));
        // The name appears on the bus once mutter offers its idle monitor, the service an idle
        // watch on mutter needs.
        ASSERT_TRUE(test::waitUntil([this] { return busNameOwned("org.gnome.Mutter.IdleMonitor"); }, 20)) << compositor->errors();
    }
};

TEST_F(IdleOnMutterTest, StartsTheSaverWhenTheIdleWatchFiresAndEndsOnSigterm)
{
    startIdle();
    ASSERT_TRUE(test::waitUntil([this] { return saverShows(); }, 20)) << idle->errors();
    // A clean end on SIGTERM is part of the test: the exit status has to be 0.
    EXPECT_EQ(idle->terminate(), 0) << idle->errors();
}

TEST_F(IdleOnMutterTest, StartsNoSaverWhileTheSessionInhibitsIdleness)
{
    const std::string idleFlag = "8";
    test::ChildProcess manager(inSession({binaries + "/tests/fake_session_manager", idleFlag}));
    // The manager has to own its name before vesk-idle starts, or an early look would find no
    // inhibitor.
    ASSERT_TRUE(test::waitUntil([this] { return busNameOwned("org.gnome.SessionManager"); }, 10)) << manager.errors();
    startIdle();
    // Several idle times go by: the watch fires, and each look at the inhibitors says no.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    EXPECT_FALSE(saverShows());
    // Without this a vesk-idle that had died would pass as one that holds back.
    EXPECT_TRUE(idle->isRunning()) << idle->errors();
}

TEST_F(IdleOnMutterTest, AnInhibitorOfAnotherKindDoesNotKeepTheSaverAway)
{
    // The flag is the only difference from the test above: an inhibitor against logging out says
    // nothing about idleness.
    const std::string logoutFlag = "1";
    test::ChildProcess manager(inSession({binaries + "/tests/fake_session_manager", logoutFlag}));
    ASSERT_TRUE(test::waitUntil([this] { return busNameOwned("org.gnome.SessionManager"); }, 10)) << manager.errors();
    startIdle();
    EXPECT_TRUE(test::waitUntil([this] { return saverShows(); }, 20)) << idle->errors();
}

// sway refuses to run as root: a root test run starts it as nobody, in a runtime folder of its own.
class IdleOnSwayTest : public IdleOnCompositorTest {
protected:
    void SetUp() override
    {
        if (!installed("sway"))
            GTEST_SKIP() << "needs sway (scripts/setup installs it)";
        IdleOnCompositorTest::SetUp();
        const std::string config = folder.file("sway.conf");
        std::ofstream(config) << "output HEADLESS-1 resolution 1280x720\n";
        std::vector<std::string> command {
            "env", "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1", "HOME=" + folder.path()};
        // As nobody, sway has to pass through the test's folder, read its configuration and create
        // its socket in the runtime folder. That folder is open to its owner only, so it is handed
        // over.
        if (geteuid() == 0) {
            fs::permissions(folder.path(), fs::perms::others_exec, fs::perm_options::add);
            fs::permissions(config, fs::perms::others_read, fs::perm_options::add);
            ASSERT_EQ(test::ChildProcess::run({"chown", "nobody:", runtime()}).status, 0);
            // setpriv goes in front of the inner env, so the whole line reads env (session),
            // setpriv, env (wlroots settings), sway.
            command.insert(command.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
        }
        command.insert(command.end(), {"sway", "-c", config});
        // displayVariable() and the wait below both use this name, so it has to be set before any
        // command is built for the session.
        wayland = "wayland-1";
        compositor = std::make_unique<test::ChildProcess>(inSession(command));
        // sway's socket file in the runtime folder is the sign that clients can connect.
        ASSERT_TRUE(test::waitUntil([this] { return fs::exists(fs::path(runtime()) / wayland); }, 20)) << compositor->errors();
    }
};

TEST_F(IdleOnSwayTest, StartsTheSaverThroughTheWaylandIdleProtocolAndEndsWithTheCompositor)
{
    startIdle();
    ASSERT_TRUE(test::waitUntil([this] { return saverShows(); }, 20)) << idle->errors();
    // Here only the end of vesk-idle is checked, not its exit status.
    compositor->terminate();
    EXPECT_TRUE(test::waitUntil([this] { return !idle->isRunning(); }, 10)) << idle->errors();
}

// An Xvfb of its own, without a window manager: the X server's idle time (XSync's IDLETIME).
class IdleOnX11Test : public IdleOnCompositorTest {
protected:
    void SetUp() override
    {
        auto started = test::XvfbServer::start(24);
        if (const auto* failure = std::get_if<std::string>(&started))
            GTEST_SKIP() << *failure;
        xvfb = std::move(std::get<std::unique_ptr<test::XvfbServer>>(started));
        // start() has just put its display number into this process's DISPLAY. The copy is needed
        // because inSession() removes the inherited variable and sets it again from here.
        display = std::getenv("DISPLAY");
        // Comes last, so no bus is started when Xvfb cannot run.
        IdleOnCompositorTest::SetUp();
    }

    [[nodiscard]] std::string displayVariable() const override { return "DISPLAY=" + display; }

    // vesk-idle offers org.freedesktop.ScreenSaver once it watches.
    void startIdleAndItsScreenSaverService()
    {
        startIdle();
        // Clients that ask for a cookie need this service, so the wait keeps them from calling too
        // early.
        ASSERT_TRUE(test::waitUntil([this] { return busNameOwned("org.freedesktop.ScreenSaver"); }, 10)) << idle->errors();
    }

    std::unique_ptr<test::XvfbServer> xvfb;
    std::string display;
};

TEST_F(IdleOnX11Test, StartsTheSaverAfterTheIdleTimeAndEndsWithTheXServer)
{
    startIdle();
    ASSERT_TRUE(test::waitUntil([this] { return saverShows(); }, 20)) << idle->errors();
    // Destroying the server object closes the display under the running vesk-idle, which has to
    // notice and exit with 0.
    xvfb.reset();
    EXPECT_TRUE(test::waitUntil([this] { return !idle->isRunning(); }, 10)) << idle->errors();
    EXPECT_EQ(idle->wait(), 0) << idle->errors();
}

TEST_F(IdleOnX11Test, KeyPressesKeepTheSaverAwayUntilTheyStop)
{
    minuteSeconds = "3";
    startIdle();
    // Twice the idle time goes by, never three seconds without a key.
    for (int press = 0; press < 12; ++press) {
        // Each press restarts the X server's idle time. Twelve rounds of at least half a second
        // make six seconds or more, against an idle time of three.
        ASSERT_EQ(test::ChildProcess::run(inSession({"xdotool", "key", "shift"})).status, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_FALSE(saverShows()) << "after " << press + 1 << " key presses";
    }
    EXPECT_TRUE(test::waitUntil([this] { return saverShows(); }, 20)) << idle->errors();
}

// XScreenSaver refuses to run as root: a root test run starts it as nobody, with a home of its own.
TEST_F(IdleOnX11Test, StartsNoSaverWhileXScreenSaversDaemonRuns)
{
    if (!installed("xscreensaver"))
        GTEST_SKIP() << "needs xscreensaver (scripts/setup installs it)";
    const std::string home = folder.file("xscreensaver-home");
    fs::create_directories(home);
    std::ofstream(home + "/.xscreensaver") << "timeout:\t1:00:00\nlock:\tFalse\nsplash:\tFalse\n";
    // The session bus is removed, but the display is the one vesk-idle watches, so both programs
    // meet on the same X server.
    std::vector<std::string> asUser {"env", "-u", "DBUS_SESSION_BUS_ADDRESS", "HOME=" + home, "DISPLAY=" + display};
    if (geteuid() == 0) {
        fs::permissions(folder.path(), fs::perms::others_exec, fs::perm_options::add);
        ASSERT_EQ(test::ChildProcess::run({"chown", "-R", "nobody:", home}).status, 0);
        asUser.insert(asUser.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    }
    // A copy, because the same prefix is used again for xscreensaver-command below.
    auto command = asUser;
    command.insert(command.end(), {"xscreensaver", "--no-splash"});
    test::ChildProcess daemon(command);
    asUser.insert(asUser.end(), {"xscreensaver-command", "-version"});
    // The command succeeds only when a daemon answers, so vesk-idle starts with the daemon surely
    // there.
    ASSERT_TRUE(test::waitUntil([&] { return test::ChildProcess::run(asUser).status == 0; }, 20)) << daemon.errors();
    startIdle();
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ASSERT_FALSE(saverShows());
    // With the daemon gone the saver has to appear, which also proves that vesk-idle was alive and
    // watching during the quiet time before.
    daemon.terminate();
    EXPECT_TRUE(test::waitUntil([this] { return saverShows(); }, 20)) << idle->errors();
}

// One vesk-idle a session: the installer and the autostart entry may both start one.
TEST_F(IdleOnX11Test, ASecondVeskIdleInTheSessionEndsAndLeavesTheFirstWatching)
{
    // A full minute keeps the saver from starting while the two programs are compared.
    minuteSeconds = "60";
    startIdle();
    // The first one must own the name before the second starts, or the second could win it.
    ASSERT_TRUE(test::waitUntil([this] { return busNameOwned("app.vesk.vesk.Idle"); }, 10)) << idle->errors();

    const auto second = test::ChildProcess::run(inSession({binaries + "/bin/vesk-idle"}));

    // Finding another one is no error: the second says so on standard output and exits with 0.
    EXPECT_EQ(second.status, 0) << second.errors;
    EXPECT_EQ(second.output, "vesk-idle: vesk-idle already runs in this session\n");
    EXPECT_TRUE(idle->isRunning()) << idle->errors();
}

// One row for each answer the other screen saver may give; the name becomes the last part of the
// test's name.
struct OtherSaver {
    const char* name;
    const char* getActive;  // what the other owner of org.freedesktop.ScreenSaver answers
    bool veskShows;
};

// Another program owns org.freedesktop.ScreenSaver: while its own saver is active, vesk stays away.
class IdleOnX11OtherSaverTest : public IdleOnX11Test, public testing::WithParamInterface<OtherSaver> {};

TEST_P(IdleOnX11OtherSaverTest, StartsTheSaverOnlyWhileTheOtherSaverIsNotActive)
{
    test::ChildProcess other(inSession({binaries + "/tests/fake_screen_saver", GetParam().getActive}));
    // Waiting for the name makes sure that the fake owns it before vesk-idle could claim it.
    ASSERT_TRUE(test::waitUntil([this] { return busNameOwned("org.freedesktop.ScreenSaver"); }, 10)) << other.errors();
    startIdle();
    if (GetParam().veskShows) {
        // The inactive owner still holds the name, so this also shows that vesk-idle works without
        // owning it.
        EXPECT_TRUE(test::waitUntil([this] { return saverShows(); }, 20)) << idle->errors();
    } else {
        // Several idle times go by, and each look asks the owner.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        EXPECT_FALSE(saverShows());
        EXPECT_TRUE(idle->isRunning()) << idle->errors();
        EXPECT_TRUE(other.isRunning()) << "vesk-idle never takes the name from its owner";
    }
}

INSTANTIATE_TEST_SUITE_P(GetActive, IdleOnX11OtherSaverTest,
    testing::Values(OtherSaver {"active", "active", false}, OtherSaver {"inactive", "inactive", true}),
    [](const testing::TestParamInfo<OtherSaver>& info) { return std::string(info.param.name); });

// One way for a client to give up its cookie.
struct Release {
    const char* name;
    // The object path handed to the client; the service has to answer on both the long and the
    // short one.
    const char* path;
    // True when the client simply ends, without releasing the cookie first.
    bool byLeavingTheBus;
};

class IdleOnX11InhibitTest : public IdleOnX11Test, public testing::WithParamInterface<Release> {};

TEST_P(IdleOnX11InhibitTest, StartsNoSaverWhileACookieIsHeldAndStartsOnceItIsReleased)
{
    startIdleAndItsScreenSaverService();
    test::ChildProcess client(inSession({binaries + "/tests/inhibit_client", GetParam().path}));
    // The client's first line holds the cookie, so a line break means that its request was
    // answered.
    ASSERT_TRUE(test::waitUntil([&] { return client.output().find('\n') != std::string::npos; }, 10)) << client.errors();
    // Zero is not accepted as a cookie.
    EXPECT_GT(std::stoul(client.output()), 0U);
    // Several idle times go by, and each look at the inhibitors finds the cookie.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ASSERT_FALSE(saverShows());
    if (GetParam().byLeavingTheBus) {
        client.terminate();
    } else {
        // The signal tells the client to release its cookie. Waiting for "released" separates a
        // failed release from a saver that does not start afterwards.
        ASSERT_EQ(kill(client.pid(), SIGUSR1), 0);
        ASSERT_TRUE(test::waitUntil([&] { return client.output().find("released") != std::string::npos; }, 10))
            << client.output() << client.errors();
    }
    // The saver appearing now shows that the cookie alone had held it back.
    EXPECT_TRUE(test::waitUntil([this] { return saverShows(); }, 20)) << idle->errors();
}

INSTANTIATE_TEST_SUITE_P(Releases, IdleOnX11InhibitTest,
    testing::Values(Release {"UnInhibit", "/org/freedesktop/ScreenSaver", false},
        Release {"UnInhibitOnTheShortPath", "/ScreenSaver", false},
        Release {"CallerLeavesTheBus", "/org/freedesktop/ScreenSaver", true}),
    [](const testing::TestParamInfo<Release>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
