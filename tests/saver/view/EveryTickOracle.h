#pragma once

#include "platform/view/FrameSchedule.h"
#include "FramesLater.h"
#include "saver/view/TimedPart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesk::test {

inline constexpr double frameTick = 1.0 / 30;  // seconds

// The host's savings applied to one timed part: two screens of it on ticks of 1/30 s from
// `start`, one advanced on every tick and the other only on the ticks FrameSchedule picks from
// its nextChange; after every tick both must show the same. A Screen is made from `args`, runs
// a frame with frame(now), answers nextChange(now) for its part and says what it shows with
// shown(). Returns how many frames the scheduled screen ran.
template<typename Screen, typename... Args>
int framesRunAgainstEveryTick(FrameTime start, double seconds, const Args&... args)
{
    Screen everyTick(args...);
    Screen scheduled(args...);
    MonotonicTime planned = start.monotonic;
    int frames = 0;
    const auto ticks = std::lround(seconds / frameTick);
    for (long tick = 0; tick <= ticks; ++tick) {
        const FrameTime now = start + double(tick) * frameTick;
        everyTick.frame(now);
        if (now.monotonic >= planned - 1e-6) {
            scheduled.frame(now);
            ++frames;
            planned = FrameSchedule::nextFrame(now.monotonic, frameTick, scheduled.nextChange(now));
        }
        if (scheduled.shown() != everyTick.shown()) {
            ADD_FAILURE() << "the screens differ " << double(tick) * frameTick
                          << " s after the start: " << testing::PrintToString(scheduled.shown()) << " on the schedule, "
                          << testing::PrintToString(everyTick.shown()) << " on every tick";
            return frames;
        }
    }
    return frames;
}

}  // namespace vesk::test
