/*
 * Reports for each frame whether the fallback is due, showing or just ended. Due repeats until
 * begin is called or a value arrives.
 */
#include "saver/view/NoWeatherFallback.h"

namespace vesk {

NoWeatherFallback::Step NoWeatherFallback::advance(FrameTime now)
{
    if (!m_isShown)
        return !m_weather.currentTemperature && waitIsOver(now) ? Step::Due : Step::Off;
    if (!m_weather.currentTemperature)
        return Step::Shown;
    m_isShown = false;
    return Step::Ended;
}

MonotonicTime NoWeatherFallback::nextChange(FrameTime now) const
{
    const auto start = m_background.startTime();
    // The bound is inclusive because waitIsOver is strict: a frame at exactly 10 s is not due yet
    // and needs another.
    return start && now.monotonic - *start <= wait ? *start + wait : never;
}

bool NoWeatherFallback::waitIsOver(FrameTime now) const
{
    const auto start = m_background.startTime();
    return start && now.monotonic - *start > wait;
}

}  // namespace vesk
