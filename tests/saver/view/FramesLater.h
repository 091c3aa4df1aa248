#pragma once

#include "saver/view/TimedPart.h"

namespace vesk {

// A frame `seconds` after (or before) `time` on both clocks: time passing, no clock set.
[[nodiscard]] inline FrameTime operator+(FrameTime time, double seconds)
{
    return {time.wall + seconds, time.monotonic + seconds};
}

[[nodiscard]] inline FrameTime operator-(FrameTime time, double seconds)
{
    return time + -seconds;
}

// A frame at which the wall clock reads `seconds` more (or less) than at `time`, and no
// time passed.
[[nodiscard]] inline FrameTime wallSetBy(FrameTime time, double seconds)
{
    return {time.wall + seconds, time.monotonic};
}

}  // namespace vesk
