/*
 * Exercises a queue that runs blocks on the main thread through Qt's event loop. Blocks are queued
 * from the main thread or a worker, at once or after a delay in seconds, and nothing runs until
 * the test turns the loop. Letters added to a shared string record the order.
 */
#include "platform/qt/app/QtMainQueue.h"

#include "support/QtTestLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace vesk {
namespace {

class QtMainQueueTest : public testing::Test {
protected:
    // Declared before the queue, so the application exists first and outlives it.
    test::QtTestLoop loop;
    // Optional so that a test can end the queue early.
    std::optional<QtMainQueue> queue {std::in_place};
    std::string ran;
};

TEST_F(QtMainQueueTest, BlocksRunLaterInTheOrderTheyWereQueued)
{
    queue->async([&] {
        ran += "a";
        // Queued while the first block runs, so it goes behind b, which was already waiting.
        queue->async([&] { ran += "c"; });
    });
    queue->async([&] { ran += "b"; });
    EXPECT_EQ(ran, "");
    EXPECT_TRUE(loop.runUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, "abc");
}

TEST_F(QtMainQueueTest, BlocksQueuedOnAnotherThreadRunOnTheMainThread)
{
    const auto mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    int count = 0;
    std::thread worker([&] {
        queue->async([&] {
            ranOn = std::this_thread::get_id();
            ++count;
        });
        queue->asyncAfter(0.01, [&] { ++count; });
    });
    // After the join only the main thread touches the counter, so it needs no lock.
    worker.join();
    EXPECT_TRUE(loop.runUntil([&] { return count == 2; }));
    EXPECT_EQ(ranOn, mainThread);
}

TEST_F(QtMainQueueTest, DelayedBlocksWaitForTheirDelay)
{
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration lateRanAfter {};
    // Queued first but due last, so the order must follow the delays.
    queue->asyncAfter(0.08, [&] {
        ran += "late";
        lateRanAfter = std::chrono::steady_clock::now() - start;
    });
    queue->asyncAfter(0.02, [&] { ran += "early,"; });
    // A negative delay counts as none, but the block still waits for the loop.
    queue->asyncAfter(-5, [&] { ran += "now,"; });
    EXPECT_EQ(ran, "");
    EXPECT_TRUE(loop.runUntil([&] { return ran.ends_with("late"); }));
    EXPECT_EQ(ran, "now,early,late");
    EXPECT_GE(lateRanAfter, std::chrono::milliseconds(80));
}

TEST_F(QtMainQueueTest, BlocksOfAQueueThatEndedNeverRun)
{
    queue->async([&] { ran += "x"; });
    queue->asyncAfter(0.01, [&] { ran += "y"; });
    queue.reset();
    QtMainQueue other;
    bool otherRan = false;
    // Due after the 0.01 s block would have been, so that block had its chance to run.
    other.asyncAfter(0.03, [&] { otherRan = true; });
    EXPECT_TRUE(loop.runUntil([&] { return otherRan; }));
    EXPECT_EQ(ran, "");
}

}  // namespace
}  // namespace vesk
