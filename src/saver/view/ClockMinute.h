#pragma once

#include "saver/view/TimedPart.h"

#include <cstdint>

namespace vesk {

// The minute the clock was last drawn for, so that it is redrawn only when the local minute
// changes; it keeps time while the clock is laid out.
class ClockMinute {
public:
    explicit ClockMinute(const bool& clockIsLaidOut)
        : m_clockIsLaidOut(clockIsLaidOut)
    {}

    // Whether the local minute at `now` is another than the one drawn; it counts as drawn then.
    [[nodiscard]] bool advance(FrameTime now);
    [[nodiscard]] FrameTime nextChange(FrameTime now) const;

    // The clock was drawn at `now`.
    void noteDrawn(FrameTime now);
    // The next advance redraws.
    void forget() { m_drawnMinute = -1; }

private:
    const bool& m_clockIsLaidOut;
    std::int64_t m_drawnMinute = -1;
};

static_assert(TimedPart<ClockMinute>);

}  // namespace vesk
