#include "saver/view/BackgroundFade.h"

#include "saver/look/Smoothstep.h"

namespace vesk {

void BackgroundFade::start(FrameTime now)
{
    if (!m_start)
        m_start = now.monotonic;
}

// Before the start every frame may be the first at the final size.
bool BackgroundFade::isChanging(FrameTime now) const
{
    return m_isPreview || !m_start || now.monotonic - *m_start < redrawWindow;
}

Color BackgroundFade::color(FrameTime now, const Color& background) const
{
    if (m_isPreview)
        return background;
    if (!m_start)
        return Color::black();
    const double elapsed = now.monotonic - *m_start;
    return elapsed < duration ? Color::black().blended(smoothstep(elapsed / duration), background) : background;
}

}  // namespace vesk
