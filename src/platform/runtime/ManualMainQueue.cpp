/*
 * Keeps queued blocks in an unsorted list under one mutex and runs them on the thread that drains
 * it. Each block gets a due time on the monotonic clock and a running number. Draining takes out
 * the earliest due block, one at a time, and calls it with the mutex released, so that a block may
 * itself queue more.
 */
#include "platform/runtime/ManualMainQueue.h"

#include <algorithm>
#include <chrono>
#include <tuple>

namespace vesk {

void ManualMainQueue::async(Block block)
{
    asyncAfter(0, std::move(block));
}

void ManualMainQueue::asyncAfter(double delaySeconds, Block block)
{
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back({m_clock.monotonic() + std::max(0.0, delaySeconds), m_nextOrder++, std::move(block)});
    }
    m_queued.notify_all();
}

bool ManualMainQueue::takeDue(Block& block)
{
    std::lock_guard lock(m_mutex);
    const double now = m_clock.monotonic();
    auto due = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->dueTime > now)
            continue;
        // The running number breaks ties, so blocks due at the same time run in the order they
        // were queued: (5, 0) goes before (5, 1), and (4, 2) before both.
        if (due == m_entries.end() || std::tie(it->dueTime, it->order) < std::tie(due->dueTime, due->order))
            due = it;
    }
    if (due == m_entries.end())
        return false;
    block = std::move(due->block);
    m_entries.erase(due);
    return true;
}

std::size_t ManualMainQueue::runDue()
{
    std::size_t ran = 0;
    Block block;
    while (takeDue(block)) {
        block();
        ++ran;
    }
    return ran;
}

std::size_t ManualMainQueue::waitAndRunDue(double timeoutSeconds)
{
    {
        std::unique_lock lock(m_mutex);
        using Ticks = std::chrono::steady_clock::duration;
        const auto seconds
            = [](double value) { return std::chrono::duration_cast<Ticks>(std::chrono::duration<double>(std::max(0.0, value))); };
        const auto deadline = std::chrono::steady_clock::now() + seconds(timeoutSeconds);
        const auto anyDue = [this] {
            const double now = m_clock.monotonic();
            return std::any_of(m_entries.begin(), m_entries.end(), [now](const Entry& e) { return e.dueTime <= now; });
        };
        while (!anyDue()) {
            // Sleeps to the deadline or the next due time, whichever is earlier: with 10 s left
            // and a block due in 3 s, it looks again after 3 s.
            auto wakeUp = deadline;
            if (const auto next = std::min_element(
                    m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.dueTime < b.dueTime; });
                next != m_entries.end()) {
                wakeUp = std::min(wakeUp, std::chrono::steady_clock::now() + seconds(next->dueTime - m_clock.monotonic()));
            }
            if (m_queued.wait_until(lock, wakeUp) == std::cv_status::timeout && std::chrono::steady_clock::now() >= deadline)
                break;
        }
    }
    // The lock ended with the block above, as takeDue() locks the same non-recursive mutex.
    return runDue();
}

std::size_t ManualMainQueue::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

}  // namespace vesk
