/*
 * Runs the built vesk command as a child process to write and then delete one setting, and after
 * each step expects the session bus to have carried the change. Without a session bus the test is
 * skipped.
 */
#include "SessionBus.h"

#include "support/ChildProcess.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

const std::string vesk = std::string(VESK_BINARY_DIR) + "/bin/vesk";

class CrossProcessNotificationTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::SessionBus::isThere())
            GTEST_SKIP() << "needs a D-Bus session bus (run through scripts/test)";
    }

    test::SettingsSandbox sandbox;
};

TEST_F(CrossProcessNotificationTest, ASettingWrittenFromATerminalIsAnnouncedToOtherProcesses)
{
    // Made before the first write, so that it is there when the child announces the change.
    test::SessionBus bus;

    const auto write = test::ChildProcess::run({vesk, "defaults", "write", "displayMode", "-string", "clock"});
    ASSERT_EQ(write.status, 0) << write.errors;
    EXPECT_TRUE(bus.settingsChangeArrives());

    const auto removal = test::ChildProcess::run({vesk, "defaults", "delete", "displayMode"});
    ASSERT_EQ(removal.status, 0) << removal.errors;
    EXPECT_TRUE(bus.settingsChangeArrives());
}

}  // namespace
}  // namespace vesk
