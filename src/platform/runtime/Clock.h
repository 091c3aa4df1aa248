#pragma once

namespace vesk {

// The source of "now" for everything that compares points in time: the wall clock for what
// the user reads and what is stored, the monotonic clock for durations, which a wall clock
// set back or forward must not stretch or cut.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    [[nodiscard]] virtual double now() const = 0;
    // Seconds from an arbitrary start, on a clock that nobody sets.
    [[nodiscard]] virtual double monotonic() const = 0;
};

}  // namespace vesk
