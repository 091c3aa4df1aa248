/*
 * This test lets a real XScreenSaver daemon start vesk-saver and checks that the saver's picture
 * reaches the root window. SetUp() builds a private home with settings for both programs, and
 * asUser() wraps each command so that it runs as the right user and reads only that home. The test
 * then starts the daemon, waits until it answers, activates it and polls screen grabs. TearDown()
 * ends the daemon and removes the user account if the test made one.
 */
#include "SaverProgramTest.h"
#include "X11Probe.h"

#include "platform/settings/SqliteSettingsSuite.h"
#include "saver/settings/SettingsKeys.h"
#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"

#include <QDeadlineTimer>
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace vesk {
namespace {

// XScreenSaver refuses to run as root; a root test run uses this unprivileged user.
constexpr const char* screenSaverUser = "vesk-screensaver";

// The same colours as the strings in writeSaverSettings(), there with the alpha FF in front.
constexpr QRgb background = qRgb(0x1E, 0x3C, 0x78);
constexpr QRgb ink = qRgb(0xFF, 0xD7, 0x00);

// XScreenSaver, run by the user of the test (or the unprivileged one when that is root), with
// a home and settings of its own and vesk-saver as its only program.
class XScreenSaverTest : public test::SaverProgramTest {
protected:
    void SetUp() override
    {
        // Unlike a test with its own server, this one uses the display the test run already has,
        // and is skipped without one.
        probe = test::X11Probe::open();
        if (!probe)
            GTEST_SKIP() << "needs an X display (run through scripts/test)";
        ASSERT_TRUE(makeUser());
        // The unprivileged user has to pass through this folder to reach its home, so group and
        // others may read and enter it, but not write.
        std::filesystem::permissions(folder.path(),
            std::filesystem::perms::owner_all | std::filesystem::perms::others_read | std::filesystem::perms::others_exec
                | std::filesystem::perms::group_read | std::filesystem::perms::group_exec);
        std::filesystem::create_directories(home() + "/config/vesk");
        writeXScreenSaverSettings();
        writeSaverSettings();
        // This comes last because the recursive chown covers only files that exist by then;
        // settings written later would still belong to root.
        handHomeToTheUser();
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown() after a skipped or failed SetUp() too, when no daemon has
        // been made yet.
        if (daemon && daemon->isRunning()) {
            runAsUser({"xscreensaver-command", "-exit"});
            daemon->terminate();
        }
        // A user this test made goes with it; its processes (the daemon and its hack) are ended.
        if (createdUser) {
            // The status is ignored because pkill also reports failure when the user has no
            // process left. It has to run before userdel, which refuses a user whose processes are
            // still running.
            static_cast<void>(test::ChildProcess::run({"pkill", "-KILL", "-u", screenSaverUser}));
            EXPECT_EQ(test::ChildProcess::run({"userdel", screenSaverUser}).status, 0);
        }
    }

    [[nodiscard]] std::string home() const { return folder.file("home"); }

    [[nodiscard]] bool runsAsRoot() const { return geteuid() == 0; }

    bool makeUser()
    {
        if (!runsAsRoot() || getpwnam(screenSaverUser))
            return true;
        // Set only when useradd succeeded here, so TearDown() leaves an account alone that existed
        // before the test.
        createdUser
            = test::ChildProcess::run({"useradd", "--system", "--no-create-home", "--shell", "/bin/sh", screenSaverUser}).status
            == 0;
        return createdUser;
    }

    void writeXScreenSaverSettings() const
    {
        // Mode "one" with "selected" 0 runs the first entry of "programs", the only one there is.
        // The timeout of an hour leaves the start to the explicit -activate. The last line ends in
        // a literal backslash and n, which closes the program entry, and then the real line break.
        std::ofstream(home() + "/.xscreensaver") << "mode:\tone\n"
                                                    "selected:\t0\n"
                                                    "timeout:\t1:00:00\n"
                                                    "lock:\tFalse\n"
                                                    "fade:\tFalse\n"
                                                    "unfade:\tFalse\n"
                                                    "splash:\tFalse\n"
                                                    "dpmsEnabled:\tFalse\n"
                                                    "programs:\t"
                                                 << saver << " -root \\n\n";
    }

    void writeSaverSettings() const
    {
        // The path lies under the XDG_CONFIG_HOME that asUser() sets, which is how the saver
        // started by the daemon comes to read these values.
        auto suite = SqliteSettingsSuite::open(home() + "/config/vesk/app.vesk.vesk.sqlite3");
        ASSERT_TRUE(suite->set(key::bgColor, SettingsValue(std::string("#FF1E3C78"))));
        ASSERT_TRUE(suite->set(key::fontColor, SettingsValue(std::string("#FFFFD700"))));
        ASSERT_TRUE(suite->set(key::burnInDrift, SettingsValue(false)));
        cacheFreshTemperature(*suite, 21.6);
    }

    void handHomeToTheUser() const
    {
        if (runsAsRoot()) {
            // The colon with no group after it makes chown use the user's login group.
            ASSERT_EQ(test::ChildProcess::run({"chown", "-R", std::string(screenSaverUser) + ":", home()}).status, 0);
        }
    }

    // The command as the screen saver's user, in its home, with the test's display and web
    // services and without the session bus of the test run.
    [[nodiscard]] std::vector<std::string> asUser(const std::vector<std::string>& command) const
    {
        // As root the result reads runuser -u vesk-screensaver -- env -u … HOME=… command; for
        // other users it starts at env. The "--" keeps runuser from taking the options that follow
        // as its own.
        std::vector<std::string> full;
        if (runsAsRoot())
            full = {"runuser", "-u", screenSaverUser, "--"};
        full.insert(full.end(),
            {"env", "-u", "DBUS_SESSION_BUS_ADDRESS", "-u", "QT_QPA_PLATFORM", "HOME=" + home(),
                "XDG_CONFIG_HOME=" + home() + "/config"});
        full.insert(full.end(), command.begin(), command.end());
        return full;
    }

    test::ChildProcess::Result runAsUser(const std::vector<std::string>& command) const
    {
        return test::ChildProcess::run(asUser(command));
    }

    // The configured background fills most of the screen, and the ink lies in its middle third,
    // where the digits of the temperature belong.
    [[nodiscard]] bool showsTheSaversPicture(const QImage& screen) const
    {
        // On a 1920x1080 screen of 2073600 pixels, more than 1036800 must be background and more
        // than 10368 in the middle must be ink.
        const int pixels = screen.width() * screen.height();
        const QImage middle = screen.copy(screen.width() / 6, screen.height() / 3, screen.width() * 2 / 3, screen.height() / 3);
        return test::pixelsNear(screen, background) > pixels / 2 && test::pixelsNear(middle, ink) > pixels / 200;
    }

    std::unique_ptr<test::X11Probe> probe;
    test::TemporaryFolder folder;
    // Declared after the folder and so destroyed before it, while the daemon's home still exists.
    std::unique_ptr<test::ChildProcess> daemon;
    bool createdUser = false;
};

TEST_F(XScreenSaverTest, RunsTheSaverAsItsOnlyProgramAndShowsItsPicture)
{
    daemon = std::make_unique<test::ChildProcess>(asUser({"xscreensaver", "--no-splash"}));
    // The -version command asks the running daemon, so it succeeds only once the daemon answers on
    // this display; an activation sent earlier would find nobody.
    ASSERT_TRUE(test::waitUntil(
        [this] {
            return runAsUser({"xscreensaver-command", "-version"}).status == 0;
        },
        20))
        << daemon->errors();

    const auto activation = runAsUser({"xscreensaver-command", "-activate"});
    ASSERT_EQ(activation.status, 0) << activation.errors;

    // Keeps the last grab for the file written below, which then shows what was on the screen even
    // when the wait ran out.
    QImage screen;
    const bool shown = test::waitUntil(
        [&] {
            screen = probe->grab();
            return showsTheSaversPicture(screen);
        },
        30);
    std::filesystem::create_directories(std::string(VESK_TEST_OUTPUT_DIR) + "/host");
    screen.save(QString::fromStdString(std::string(VESK_TEST_OUTPUT_DIR) + "/host/xscreensaver-root.png"));
    EXPECT_TRUE(shown) << "the root window does not show the saver's picture (test-output/host/xscreensaver-root.png)\n"
                       << daemon->errors();
}

}  // namespace
}  // namespace vesk
