#include "saver/view/BurnInDrift.h"

#include <cmath>
#include <numbers>

namespace vesk {

// A pure function of the wall-clock time and the size, so views of equal size drift in step
// and the path does not restart with the saver.
Point BurnInDrift::offset(double wall, const Size& size)
{
    // The phase is taken from the remainder, which keeps its precision at 1.7e9 s.
    const auto wave = [wall](double period) { return std::sin(2 * std::numbers::pi * std::fmod(wall, period) / period); };
    const double dx = wave(horizontalPeriod) * amplitude * size.width;
    const double dy = wave(verticalPeriod) * amplitude * size.height;
    return {std::round(dx), std::round(dy)};
}

bool BurnInDrift::advance(FrameTime now)
{
    if (m_isPreview || (m_lastStep && now.monotonic - *m_lastStep < stepInterval))
        return false;
    m_lastStep = now.monotonic;
    return true;
}

MonotonicTime BurnInDrift::nextChange(FrameTime now) const
{
    if (m_isPreview)
        return never;
    return m_lastStep ? *m_lastStep + stepInterval : now.monotonic;
}

}  // namespace vesk
