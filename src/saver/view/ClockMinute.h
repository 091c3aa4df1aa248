#pragma once

#include "saver/view/TimedPart.h"

#include <cstdint>
#include <optional>

namespace vesk {

// The local minute the clock was last drawn for, so that it is redrawn only when the time it
// reads changes: a new minute, but also a wall clock set to another hour or a new time zone.
// It keeps time while the clock is laid out.
class ClockMinute {
public:
    explicit ClockMinute(const bool& clockIsLaidOut)
        : m_clockIsLaidOut(clockIsLaidOut)
    {}

    // Whether the local minute at `now` is another than the one drawn; it counts as drawn then.
    [[nodiscard]] bool advance(FrameTime now);
    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const;

    // The clock was drawn at `now`.
    void noteDrawn(FrameTime now);
    // The next advance redraws.
    void forget() { m_drawnMinute.reset(); }

private:
    const bool& m_clockIsLaidOut;
    std::optional<std::int64_t> m_drawnMinute;
};

static_assert(TimedPart<ClockMinute>);

}  // namespace vesk
