#pragma once

#include "platform/runtime/Clock.h"

#include <concepts>
#include <limits>

namespace vesk {

// A moment on the view's monotonic clock: what every duration counts from, and what a part's
// next change names.
using MonotonicTime = double;

// The moment a frame runs for, on both of the view's clocks. The wall time is only for what
// the user reads; fades, holds and schedules count on the monotonic time, so that a wall
// clock set back or forward neither stops nor skips them.
struct FrameTime {
    double wall;  // seconds since 1970
    MonotonicTime monotonic;

    [[nodiscard]] static FrameTime of(const Clock& clock) { return {clock.now(), clock.monotonic()}; }
};

// The next change of a part that waits for an event, not for the time.
inline constexpr MonotonicTime never = std::numeric_limits<MonotonicTime>::infinity();

// What every timed part of the saver view offers. advance(now) does what is due at `now` and
// returns or exposes what changed; nextChange(now), asked after it, is the earliest monotonic
// moment at which its output can change again: `now` itself while it animates, `never` while
// it idles. The view's frames advance the parts, and the host sleeps until the earliest next
// change, so a part's two halves are all that have to agree.
template<typename Part>
concept TimedPart = requires(Part& part, const Part& seen, FrameTime now) {
    part.advance(now);
    {
        seen.nextChange(now)
    } -> std::same_as<MonotonicTime>;
};

}  // namespace vesk
