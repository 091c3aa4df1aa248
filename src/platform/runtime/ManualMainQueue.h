#pragma once

#include "platform/runtime/Clock.h"
#include "platform/runtime/MainQueue.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vesk {

// A main queue that runs its blocks only when its owner drains it. Delayed blocks become due
// when the monotonic clock reaches their time, so on a ManualClock they run as it is advanced.
class ManualMainQueue final : public MainQueue {
public:
    explicit ManualMainQueue(const Clock& clock)
        : m_clock(clock)
    {}

    void async(Block block) override;
    void asyncAfter(double delaySeconds, Block block) override;

    // Runs every block that is due now, including those that the blocks themselves queue
    // for now; returns how many ran.
    std::size_t runDue();
    // Blocks the calling thread until a block is due, something was queued, or
    // timeoutSeconds of real time have passed; then runs what is due.
    std::size_t waitAndRunDue(double timeoutSeconds);
    [[nodiscard]] std::size_t pendingCount() const;

private:
    struct Entry {
        double dueTime;  // seconds since 1970
        std::uint64_t order;
        Block block;
    };

    bool takeDue(Block& block);

    const Clock& m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_queued;
    std::vector<Entry> m_entries;
    std::uint64_t m_nextOrder = 0;
};

}  // namespace vesk
