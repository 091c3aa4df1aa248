#pragma once

#include "platform/runtime/Clock.h"

#include <atomic>

namespace vesk {

// A clock that only moves when told to: tests and the off-screen snapshot host run on it. Its
// monotonic time starts far from the wall time, so that a duration taken from the wrong one
// shows.
class ManualClock final : public Clock {
public:
    static constexpr double monotonicStart = 1000;  // seconds

    explicit ManualClock(double start = 1'700'000'000.0)
        : m_now(start)
        , m_wallAhead(start - monotonicStart)
    {}

    [[nodiscard]] double now() const override { return m_now.load(); }
    [[nodiscard]] double monotonic() const override { return m_now.load() - m_wallAhead.load(); }
    // Time passes to that wall time, and as much on the monotonic clock.
    void set(double seconds) { m_now.store(seconds); }
    void advance(double seconds) { m_now.store(m_now.load() + seconds); }
    // The wall clock is set forward (or back, below 0) while no time passes.
    void stepWall(double seconds)
    {
        m_wallAhead.store(m_wallAhead.load() + seconds);
        m_now.store(m_now.load() + seconds);
    }

private:
    std::atomic<double> m_now;
    std::atomic<double> m_wallAhead;  // the wall time less the monotonic one
};

}  // namespace vesk
