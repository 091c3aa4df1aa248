#include "saver/view/VeskView.h"

#include "saver/look/Smoothstep.h"

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

// animationStartTime this long ago counts as fully faded in once the alternation ends.
constexpr double fullyFadedIn = 2;  // seconds

}  // namespace

void VeskView::switchAlternatingContentAtZero()
{
    blackOutContent();
    m_alternation.switchPhase();
    if (m_alternation.phase == AlternatingPhase::Clock) {
        layOutClock();
        // The next minute tick redraws.
        m_lastClockMinute = -1;
    } else {
        layOutTemperature();
    }
    m_animationStartTime = m_services.clock.now() - fullyFadedIn;
    m_breathingStartTime.reset();
    blackOutContent();
}

void VeskView::updateAlternatingTransition()
{
    if (!m_alternation.transitionStart)
        return;
    const double now = m_services.clock.now();
    const double elapsed = now - *m_alternation.transitionStart;
    if (elapsed < altFadeOutDuration) {
        applyContentOpacity(1 - smoothstep(elapsed / altFadeOutDuration));
    } else if (elapsed < altFadeOutDuration + altFadeInDuration) {
        if (!m_alternation.contentSwitched) {
            m_alternation.contentSwitched = true;
            switchAlternatingContentAtZero();
            // The fade-in starts from this very frame, however late it came.
            m_alternation.transitionStart = now - altFadeOutDuration;
            blackOutContent();
        } else {
            applyContentOpacity(smoothstep((elapsed - altFadeOutDuration) / altFadeInDuration));
        }
    } else {
        applyContentOpacity(1);
        m_alternation.endTransition();
        m_alternation.phaseStart = now;
        m_animationStartTime = now - fullyFadedIn;
    }
}

void VeskView::updateAmbientAlternating()
{
    if (!m_alternation.phaseStart)
        return;
    const double now = m_services.clock.now();
    const double elapsed = std::max(0.0, now - *m_alternation.phaseStart);
    const auto cycle = static_cast<std::int64_t>(std::floor(elapsed / ambientBreathCycleDuration));
    const double phase = std::fmod(elapsed, ambientBreathCycleDuration) / ambientBreathCycleDuration;

    // The side changes once per breath, at its dark point.
    if (phase >= 0.5 && m_alternation.lastAmbientSwitchCycle != cycle) {
        m_alternation.lastAmbientSwitchCycle = cycle;
        switchAlternatingContentAtZero();
        m_alternation.lastAmbientSwitchTime = now;
        blackOutContent();
        return;
    }
    if (m_alternation.lastAmbientSwitchTime && now - *m_alternation.lastAmbientSwitchTime < ambientSwitchBlackHoldDuration) {
        blackOutContent();
        return;
    }
    applyContentOpacity(breathOpacity(phase * ambientBreathCycleDuration));
}

}  // namespace vesk
