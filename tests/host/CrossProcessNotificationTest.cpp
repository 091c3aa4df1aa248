#include "platform/qt/app/DBusNotificationCenter.h"
#include "saver/settings/SettingsDomain.h"
#include "support/ChildProcess.h"
#include "support/GuiApplication.h"
#include "support/QtTestLoop.h"
#include "support/SettingsSandbox.h"


#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace vesk {
namespace {

const std::string vesk = std::string(VESK_BINARY_DIR) + "/bin/vesk";

class CrossProcessNotificationTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs a D-Bus session bus (run through scripts/test)";
        test::guiApplication();
    }

    // Runs the event loop until `done` holds; the deadline only guards against a hang.
    bool processEventsUntil(const std::function<bool()>& done) { return loop.runUntil(done); }

    test::QtTestLoop loop;

    test::SettingsSandbox sandbox;
};

TEST_F(CrossProcessNotificationTest, ASettingWrittenFromATerminalIsAnnouncedToOtherProcesses)
{
    DBusNotificationCenter center;
    int announced = 0;
    center.addObserver(SettingsDomain::settingsChangedNotification, this, [&announced] { ++announced; });

    const auto write = test::ChildProcess::run({vesk, "defaults", "write", "displayMode", "-string", "clock"});
    ASSERT_EQ(write.status, 0) << write.errors;
    EXPECT_TRUE(processEventsUntil([&announced] { return announced > 0; }));

    announced = 0;
    const auto removal = test::ChildProcess::run({vesk, "defaults", "delete", "displayMode"});
    ASSERT_EQ(removal.status, 0) << removal.errors;
    EXPECT_TRUE(processEventsUntil([&announced] { return announced > 0; }));
}

}  // namespace
}  // namespace vesk
