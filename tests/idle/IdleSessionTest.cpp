/*
 * Drives an IdleSession through fake collaborators and a manual clock, so that idle periods take
 * no real time. The fixture starts the session on construction, which hands two callbacks to the
 * fake monitor. A test then calls goIdle() and input() as the desktop would, and checks how many
 * starts the fake launcher counted and which state the session reports. Delayed work waits in the
 * manual queue until a test moves the clock and runs what is due.
 */
#include "idle/IdleSession.h"

#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vesk {
namespace {

class FakeIdleMonitor final : public IdleMonitor {
public:
    bool watch(double idleSeconds, Event becameIdle, Event becameActive) override
    {
        // A refused watch is recorded as well, and a later one overwrites the callbacks, so
        // goIdle() and input() reach the latest watch.
        watchedSeconds.push_back(idleSeconds);
        m_idle = std::move(becameIdle);
        m_active = std::move(becameActive);
        return takesWatches;
    }
    void goIdle() { m_idle(); }
    void input() { m_active(); }

    std::vector<double> watchedSeconds;
    bool takesWatches = true;

private:
    Event m_idle;
    Event m_active;
};

class FakeInhibitors final : public IdleInhibitors {
public:
    bool inhibited() override { return held; }
    bool held = false;
};

class FakeLauncher final : public SaverLauncher {
public:
    bool aSaverRuns() override { return startedByHand || static_cast<bool>(m_ended); }
    bool start(std::function<void()> ended) override
    {
        // Counted before the outcome is known: a failed start followed by a good one gives 2.
        ++starts;
        if (!startWorks)
            return false;
        m_ended = std::move(ended);
        return true;
    }
    void saverExits()
    {
        // Emptied before the call, so that aSaverRuns() is already false when the session hears of
        // the end. The explicit nullptr is needed because a moved-from std::function may still
        // hold something.
        auto ended = std::move(m_ended);
        m_ended = nullptr;
        ended();
    }

    int starts = 0;
    bool startWorks = true;
    bool startedByHand = false;

private:
    std::function<void()> m_ended;
};

class IdleSessionTest : public testing::Test {
protected:
    IdleSessionTest() { started = session.start(); }

    void advance(double seconds)
    {
        clock.advance(seconds);
        queue.runDue();
    }

    ManualClock clock {1'700'000'000};
    ManualMainQueue queue {clock};
    FakeIdleMonitor monitor;
    FakeInhibitors inhibitors;
    FakeLauncher launcher;
    double idleSeconds = 300;
    // Declared after everything it refers to, so it is built after and destroyed before them. The
    // lambda reads idleSeconds anew at each call, which lets a test change the time midway.
    IdleSession session {monitor, inhibitors, launcher, queue, [this] { return idleSeconds; }};
    bool started = false;
};

TEST_F(IdleSessionTest, StartsOneSaverEachTimeTheSessionGoesIdle)
{
    EXPECT_TRUE(started);
    EXPECT_EQ(monitor.watchedSeconds, std::vector<double> {300});
    monitor.goIdle();
    EXPECT_EQ(launcher.starts, 1);
    EXPECT_EQ(session.state(), IdleSession::State::Showing);

    // The input that ends the saver comes before or after its end; either way one more idle
    // period starts the next one.
    monitor.input();
    monitor.goIdle();
    EXPECT_EQ(launcher.starts, 1);
    launcher.saverExits();
    EXPECT_EQ(session.state(), IdleSession::State::Active);
    monitor.goIdle();
    EXPECT_EQ(launcher.starts, 2);
}

TEST_F(IdleSessionTest, NoSecondSaverWhileOneStartedByHandShows)
{
    launcher.startedByHand = true;
    monitor.goIdle();
    EXPECT_EQ(launcher.starts, 0);
    EXPECT_EQ(session.state(), IdleSession::State::Active);
}

TEST_F(IdleSessionTest, ASaverThatDoesNotStartLeavesTheSessionWaiting)
{
    launcher.startWorks = false;
    monitor.goIdle();
    EXPECT_EQ(session.state(), IdleSession::State::Active);
    launcher.startWorks = true;
    monitor.input();
    monitor.goIdle();
    EXPECT_EQ(launcher.starts, 2);
    EXPECT_EQ(session.state(), IdleSession::State::Showing);
}

TEST_F(IdleSessionTest, WhileInhibitedNoSaverStartsAndOneIdleTimeAfterTheEndOneDoes)
{
    inhibitors.held = true;
    monitor.goIdle();
    EXPECT_EQ(session.state(), IdleSession::State::Inhibited);
    // At 300 s the inhibitor still holds; released then, the saver is due at 600 s and not yet at
    // 599.
    advance(300);
    EXPECT_EQ(launcher.starts, 0);

    inhibitors.held = false;
    advance(299);
    EXPECT_EQ(launcher.starts, 0);
    advance(1);
    EXPECT_EQ(launcher.starts, 1);
    EXPECT_EQ(session.state(), IdleSession::State::Showing);
}

TEST_F(IdleSessionTest, InputWhileInhibitedForgetsThatIdlePeriod)
{
    inhibitors.held = true;
    monitor.goIdle();
    inhibitors.held = false;
    monitor.input();
    advance(600);
    EXPECT_EQ(launcher.starts, 0);
    // Two idle times have passed without a start, and the empty queue shows that the input left no
    // timer behind.
    EXPECT_EQ(queue.pendingCount(), 0u);
    monitor.goIdle();
    EXPECT_EQ(launcher.starts, 1);
}

TEST_F(IdleSessionTest, AChangedIdleTimeReplacesTheWatchAndAnUnchangedOneDoesNot)
{
    EXPECT_TRUE(session.settingsChanged());
    idleSeconds = 60;
    EXPECT_TRUE(session.settingsChanged());
    EXPECT_EQ(monitor.watchedSeconds, (std::vector<double> {300, 60}));
    monitor.goIdle();
    EXPECT_EQ(launcher.starts, 1);
}

TEST_F(IdleSessionTest, ATimeChangedWithoutAnnouncementIsWatchedFromTheNextInputOn)
{
    idleSeconds = 60;
    monitor.goIdle();
    EXPECT_EQ(monitor.watchedSeconds, std::vector<double> {300});
    // The new time is watched once the input is handled and the queue has run; a second input,
    // with 60 already watched, adds nothing.
    monitor.input();
    queue.runDue();
    EXPECT_EQ(monitor.watchedSeconds, (std::vector<double> {300, 60}));
    monitor.input();
    queue.runDue();
    EXPECT_EQ(monitor.watchedSeconds, (std::vector<double> {300, 60}));
}

TEST_F(IdleSessionTest, AWatchTheDesktopRefusesIsSaid)
{
    monitor.takesWatches = false;
    // Has to differ from 300: an unchanged time asks for no new watch, so there would be nothing
    // to refuse.
    idleSeconds = 120;
    EXPECT_FALSE(session.settingsChanged());
    EXPECT_FALSE(session.start());
}

}  // namespace
}  // namespace vesk
