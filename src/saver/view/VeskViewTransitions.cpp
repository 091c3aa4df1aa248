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
    if (m_alternatingPhase == "temperature") {
        m_alternatingPhase = "clock";
        layOutClock();
        // The next minute tick redraws.
        m_lastClockMinute = -1;
    } else {
        m_alternatingPhase = "temperature";
        layOutTemperature();
    }
    m_animationStartTime = m_services.clock.now() - fullyFadedIn;
    m_breathingStartTime.reset();
    blackOutContent();
}

void VeskView::updateAlternatingTransition()
{
    if (!m_alternatingTransitionStart)
        return;
    const double now = m_services.clock.now();
    const double elapsed = now - *m_alternatingTransitionStart;
    if (elapsed < altFadeOutDuration) {
        applyContentOpacity(1 - smoothstep(elapsed / altFadeOutDuration));
    } else if (elapsed < altFadeOutDuration + altFadeInDuration) {
        if (!m_alternatingContentSwitched) {
            m_alternatingContentSwitched = true;
            switchAlternatingContentAtZero();
            // The fade-in starts from this very frame, however late it came.
            m_alternatingTransitionStart = now - altFadeOutDuration;
            blackOutContent();
        } else {
            applyContentOpacity(smoothstep((elapsed - altFadeOutDuration) / altFadeInDuration));
        }
    } else {
        applyContentOpacity(1);
        m_alternatingTransitionStart.reset();
        m_alternatingContentSwitched = false;
        m_alternatingPhaseStart = now;
        m_animationStartTime = now - fullyFadedIn;
        m_isTransitioning = false;
    }
}

void VeskView::updateAmbientAlternating()
{
    if (!m_alternatingPhaseStart)
        return;
    const double now = m_services.clock.now();
    const double elapsed = std::max(0.0, now - *m_alternatingPhaseStart);
    const auto cycle = static_cast<std::int64_t>(std::floor(elapsed / ambientBreathCycleDuration));
    const double phase = std::fmod(elapsed, ambientBreathCycleDuration) / ambientBreathCycleDuration;

    // The side changes once per breath, at its dark point.
    if (phase >= 0.5 && m_lastAmbientAlternatingSwitchCycle != cycle) {
        m_lastAmbientAlternatingSwitchCycle = cycle;
        switchAlternatingContentAtZero();
        m_lastAmbientSwitchTime = now;
        blackOutContent();
        return;
    }
    if (m_lastAmbientSwitchTime && now - *m_lastAmbientSwitchTime < ambientSwitchBlackHoldDuration) {
        blackOutContent();
        return;
    }
    applyContentOpacity(breathOpacity(phase * ambientBreathCycleDuration));
}

}  // namespace vesk
