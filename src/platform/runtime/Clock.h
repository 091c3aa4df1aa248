#pragma once

namespace vesk {

// The source of "now" for everything that compares points in time.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    [[nodiscard]] virtual double now() const = 0;
};

}  // namespace vesk
