/*
 * Drives a queue by a clock that is moved by hand, so delays pass without waiting. Blocks are held
 * until runDue or waitAndRunDue is called.
 */
#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace vesk {
namespace {

TEST(ManualMainQueue, RunsBlocksOnlyWhenDrainedAndDelayedOnesWhenTheClockPassesThem)
{
    ManualClock clock(1000);
    ManualMainQueue queue(clock);
    std::vector<std::string> ran;
    queue.asyncAfter(5, [&] { ran.push_back("late"); });
    queue.asyncAfter(2, [&] { ran.push_back("early"); });
    queue.async([&] { ran.push_back("now"); });
    EXPECT_TRUE(ran.empty());

    // Just the undelayed block is due, so the count is 1.
    EXPECT_EQ(queue.runDue(), 1u);
    clock.advance(2);
    queue.runDue();
    EXPECT_EQ(ran, (std::vector<std::string> {"now", "early"}));
    // 2 + 2.999 = 4.999, just short of the delay of 5; the next 0.001 reaches it.
    clock.advance(2.999);
    queue.runDue();
    EXPECT_EQ(ran.size(), 2u);
    clock.advance(0.001);
    queue.runDue();
    EXPECT_EQ(ran.back(), "late");
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST(ManualMainQueue, BlocksQueuedByBlocksRunInOrder)
{
    ManualClock clock;
    ManualMainQueue queue(clock);
    std::string order;
    queue.async([&] {
        order += "a";
        queue.async([&] { order += "c"; });
    });
    // Queued before the first block has run, so it comes ahead of the block queued from inside,
    // which the same runDue still runs.
    queue.async([&] { order += "b"; });
    queue.runDue();
    EXPECT_EQ(order, "abc");
}

TEST(ManualMainQueue, WaitWakesForABlockFromAnotherThread)
{
    ManualClock clock;
    ManualMainQueue queue(clock);
    bool ran = false;
    std::thread worker([&] { queue.async([&] { ran = true; }); });
    // Loops because a wait may end before the worker has queued its block.
    while (!ran)
        queue.waitAndRunDue(5);
    worker.join();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace vesk
