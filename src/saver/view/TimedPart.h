#pragma once

#include <concepts>
#include <limits>

namespace vesk {

// The moment a frame runs for: seconds since 1970 on the view's clock. Every timed part takes
// its time as this one type, so that it can grow into a value that carries a monotonic time
// beside the wall clock's without another change of their interfaces.
using FrameTime = double;

// The next change of a part that waits for an event, not for the time.
inline constexpr FrameTime never = std::numeric_limits<FrameTime>::infinity();

// What every timed part of the saver view offers. advance(now) does what is due at `now` and
// returns or exposes what changed; nextChange(now), asked after it, is the earliest moment at
// which its output can change again: `now` itself while it animates, `never` while it idles.
// The view's frames advance the parts, and the host sleeps until the earliest next change, so
// a part's two halves are all that have to agree.
template<typename Part>
concept TimedPart = requires(Part& part, const Part& seen, FrameTime now) {
    part.advance(now);
    {
        seen.nextChange(now)
    } -> std::same_as<FrameTime>;
};

}  // namespace vesk
