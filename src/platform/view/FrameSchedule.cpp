#include "platform/view/FrameSchedule.h"

#include <algorithm>
#include <cmath>

namespace vesk {

double FrameSchedule::nextFrame(double lastFrame, double interval, double nextChange)
{
    const double wanted = std::min(nextChange, lastFrame + longestSleep);
    // A tick that the rounding of the division puts a hair before `wanted` is that tick.
    const double ticks = std::max(1.0, std::ceil((wanted - lastFrame) / interval - 1e-6));
    return lastFrame + ticks * interval;
}

}  // namespace vesk
