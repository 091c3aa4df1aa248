#pragma once

#include "platform/runtime/Clock.h"

#include <atomic>

namespace vesk {

// A clock that only moves when told to: tests and the off-screen snapshot host run on it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1'700'000'000.0)
        : m_now(start)
    {}

    [[nodiscard]] double now() const override { return m_now.load(); }
    void set(double seconds) { m_now.store(seconds); }
    void advance(double seconds) { m_now.store(m_now.load() + seconds); }

private:
    std::atomic<double> m_now;
};

}  // namespace vesk
