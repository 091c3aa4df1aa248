/*
 * Decides, frame by frame, which of two sides shows and how opaque it is. advance first waits for
 * a value, then starts the hold, and from there either breathe or the timed hold and crossFade
 * produce the Step. switchSide only flips the stored side; sideChanged in the Step tells the
 * caller about it. nextChange alters nothing and has to follow the same states as advance.
 */
#include "saver/view/Alternation.h"

#include "saver/look/Smoothstep.h"
#include "saver/view/BreathOpacity.h"

#include <algorithm>
#include <cmath>

namespace vesk {

void Alternation::setMode(bool alternating, bool ambient)
{
    m_alternating = alternating;
    m_ambient = ambient;
}

Alternation::Step Alternation::advance(FrameTime now)
{
    // Checked before the hold starts, so the minute counts from the first frame that has a value
    // to show.
    if (waitsForWeather())
        return {.opacity = 0};
    if (!m_holdStart) {
        m_holdStart = now.monotonic;
        m_side = Side::Temperature;
        // Cycles are counted from the new hold start, so an old cycle number could match a new one
        // and suppress its switch.
        m_lastAmbientSwitchCycle = -1;
    }
    if (m_ambient)
        return breathe(now);
    if (m_crossFadeStart)
        return crossFade(now);
    if (now.monotonic - *m_holdStart >= holdDuration) {
        m_crossFadeStart = now.monotonic;
        m_crossFadeSwitched = false;
    }
    return {};
}

MonotonicTime Alternation::nextChange(FrameTime now) const
{
    if (!m_alternating)
        return never;
    if (m_ambient)
        return now.monotonic;
    if (waitsForWeather())
        return never;
    if (!m_holdStart || m_crossFadeStart)
        return now.monotonic;
    return *m_holdStart + holdDuration;
}

Alternation::Step Alternation::crossFade(FrameTime now)
{
    const double elapsed = now.monotonic - *m_crossFadeStart;
    if (elapsed < fadeOutDuration)
        return {.opacity = 1 - smoothstep(elapsed / fadeOutDuration)};
    if (elapsed < fadeOutDuration + fadeInDuration) {
        if (m_crossFadeSwitched)
            return {.opacity = smoothstep((elapsed - fadeOutDuration) / fadeInDuration)};
        m_crossFadeSwitched = true;
        switchSide();
        // The fade-in starts from this very frame, however late it came.
        m_crossFadeStart = now.monotonic - fadeOutDuration;
        return {.sideChanged = true, .opacity = 0};
    }
    endCrossFade();
    m_holdStart = now.monotonic;
    return {.crossFadeEnded = true, .opacity = 1};
}

// The side changes once per breath, at its dark point.
Alternation::Step Alternation::breathe(FrameTime now)
{
    const double elapsed = std::max(0.0, now.monotonic - *m_holdStart);
    const auto cycle = static_cast<std::int64_t>(std::floor(elapsed / breathCycle));
    const double phase = std::fmod(elapsed, breathCycle) / breathCycle;
    // With a breath of 12 s, a frame 18 s into the hold has cycle 1 and phase 0.5 and switches;
    // the stored cycle keeps later frames of that breath from switching back.
    if (phase >= 0.5 && m_lastAmbientSwitchCycle != cycle) {
        m_lastAmbientSwitchCycle = cycle;
        switchSide();
        m_lastAmbientSwitchTime = now.monotonic;
        return {.sideChanged = true, .opacity = 0};
    }
    // Matters when the switching frame came late: 8 s into a breath the curve already gives 0.25,
    // which would light the new side at once.
    if (m_lastAmbientSwitchTime && now.monotonic - *m_lastAmbientSwitchTime < switchBlackHold)
        return {.opacity = 0};
    return {.opacity = breathOpacity(phase * breathCycle)};
}

void Alternation::switchSide()
{
    m_side = m_side == Side::Temperature ? Side::Clock : Side::Temperature;
}

// A cross-fade in progress is left as it is; endCrossFade clears it.
void Alternation::restart(FrameTime now)
{
    m_side = Side::Temperature;
    m_holdStart = m_weather.currentTemperature ? std::optional(now.monotonic) : std::nullopt;
}

void Alternation::holdFromFirstValue(FrameTime now)
{
    if (m_side != Side::Temperature || m_holdStart)
        return;
    m_holdStart = now.monotonic;
    forgetAmbientSwitches();
}

void Alternation::endCrossFade()
{
    m_crossFadeStart.reset();
    m_crossFadeSwitched = false;
}

void Alternation::forgetAmbientSwitches()
{
    m_lastAmbientSwitchCycle = -1;
    m_lastAmbientSwitchTime.reset();
}

}  // namespace vesk
