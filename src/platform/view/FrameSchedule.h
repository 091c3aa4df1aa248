#pragma once

namespace vesk {

// When the host runs a principal view's next frame: on the grid of the view's frame interval
// counted from its last frame, at the first tick at which the view's picture can change, and
// at least once a second, so that a setting written without a notification or a jump of the
// wall clock is seen within a second. A frame that would change something runs exactly when
// it would with a frame on every tick.
class FrameSchedule {
public:
    static constexpr double longestSleep = 1;  // seconds

    // The next frame after the one at `lastFrame`, for a view whose frames are `interval`
    // apart and whose picture can next change at `nextChange` (all in seconds).
    [[nodiscard]] static double nextFrame(double lastFrame, double interval, double nextChange);
};

}  // namespace vesk
