/*
 * Turns the time since the start into an opacity: 0 during the delay, a smooth rise, then 1 or the
 * breathing curve.
 */
#include "saver/view/ContentFade.h"

#include "saver/look/Smoothstep.h"
#include "saver/view/BreathOpacity.h"

namespace vesk {

std::optional<double> ContentFade::advance(FrameTime now)
{
    if (!m_start)
        return std::nullopt;
    const double elapsed = now.monotonic - *m_start;
    if (elapsed < delay)
        return 0;
    if (elapsed < delay + length)
        return smoothstep((elapsed - delay) / length);
    if (!m_breathing) {
        m_breathStart.reset();
        return 1;
    }
    // When unset it is taken from this frame, so the breath begins at its full point and follows
    // the finished fade-in without a jump.
    if (!m_breathStart)
        m_breathStart = now.monotonic;
    return breathOpacity(now.monotonic - *m_breathStart);
}

MonotonicTime ContentFade::nextChange(FrameTime now) const
{
    if (m_breathing)
        return now.monotonic;
    if (!m_start)
        return never;
    const MonotonicTime fadeStart = *m_start + delay;
    if (now.monotonic < fadeStart)
        return fadeStart;
    return now.monotonic < fadeStart + length ? now.monotonic : never;
}

}  // namespace vesk
