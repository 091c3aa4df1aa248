#include "saver/view/ContentFade.h"

#include "saver/look/Smoothstep.h"
#include "saver/view/BreathOpacity.h"

namespace vesk {

std::optional<double> ContentFade::advance(FrameTime now)
{
    if (!m_start)
        return std::nullopt;
    const double elapsed = now - *m_start;
    if (elapsed < delay)
        return 0;
    if (elapsed < delay + length)
        return smoothstep((elapsed - delay) / length);
    if (!m_breathing) {
        m_breathStart.reset();
        return 1;
    }
    if (!m_breathStart)
        m_breathStart = now;
    return breathOpacity(now - *m_breathStart);
}

FrameTime ContentFade::nextChange(FrameTime now) const
{
    if (m_breathing)
        return now;
    if (!m_start)
        return never;
    const FrameTime fadeStart = *m_start + delay;
    if (now < fadeStart)
        return fadeStart;
    return now < fadeStart + length ? now : never;
}

}  // namespace vesk
