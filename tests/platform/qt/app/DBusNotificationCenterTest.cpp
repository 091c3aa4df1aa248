#include "platform/qt/app/DBusNotificationCenter.h"

#include "support/GuiApplication.h"
#include "support/QtTestLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace vesk {
namespace {

constexpr const char* settingsChanged = "app.vesk.settingsChanged";

// Tests run as parallel processes on one bus: a name of this process's own keeps other tests'
// posts out.
std::string privateName(const std::string& member)
{
    return "app.vesk.test" + std::to_string(getpid()) + "." + member;
}

// Receiving needs a Qt event loop on this thread; the bus comes from DBUS_SESSION_BUS_ADDRESS,
// which scripts/test provides.
class DBusNotificationCenterTest : public testing::Test {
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

    int deliveries = 0;
    std::thread::id deliveryThread;
};

TEST_F(DBusNotificationCenterTest, ASignalFromAnotherProcessReachesTheObserversOnTheMainThread)
{
    DBusNotificationCenter center;
    center.addObserver(settingsChanged, this, [this] {
        ++deliveries;
        deliveryThread = std::this_thread::get_id();
    });
    ASSERT_EQ(std::system("dbus-send --session --type=signal /app/vesk app.vesk.settingsChanged"), 0);

    ASSERT_TRUE(processEventsUntil([this] { return deliveries > 0; }));
    EXPECT_EQ(deliveryThread, std::this_thread::get_id());
}

TEST_F(DBusNotificationCenterTest, APostGoesOverTheBusAndComesBackToEveryObserver)
{
    DBusNotificationCenter posting;
    DBusNotificationCenter observing;
    int other = 0;
    observing.addObserver(privateName("changed"), this, [this] { ++deliveries; });
    observing.addObserver(privateName("somethingElse"), &other, [&other] { ++other; });

    posting.post(privateName("changed"));
    EXPECT_EQ(deliveries, 0) << "the bus delivers later, through the event loop";

    ASSERT_TRUE(processEventsUntil([this] { return deliveries > 0; }));
    EXPECT_EQ(other, 0);
}

TEST_F(DBusNotificationCenterTest, ARemovedObserverHearsNothing)
{
    DBusNotificationCenter center;
    int kept = 0;
    center.addObserver(privateName("changed"), this, [this] { ++deliveries; });
    center.addObserver(privateName("changed"), &kept, [&kept] { ++kept; });
    center.removeObserver(this);

    center.post(privateName("changed"));

    ASSERT_TRUE(processEventsUntil([&kept] { return kept > 0; }));
    EXPECT_EQ(deliveries, 0);
}

}  // namespace
}  // namespace vesk
