#include "saver/view/VeskView.h"

#include "platform/view/Painter.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/look/Smoothstep.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <numbers>

namespace vesk {

namespace {

constexpr double redrawWindow = 0.9;           // seconds after the background fade starts
constexpr double noWeatherWait = 10;           // seconds after the background fade starts
constexpr double contentFadeDelay = 0.5;       // seconds after animationStartTime
constexpr double contentFadeLength = 1.5;      // seconds
constexpr double refreshBeforeLiveValue = 30;  // seconds after the last attempt
constexpr double hiddenOpacity = 0.001;

// The start of the minute after `now`: local minutes change with the UTC ones in every zone
// whose offset is whole minutes, and a jump is seen within the host's longest sleep anyway.
double nextMinuteStart(double now)
{
    return (std::floor(now / 60) + 1) * 60;
}

// The minute (0…59) of `now` in the local time zone.
std::int64_t localMinute(double now)
{
    const auto seconds = static_cast<std::time_t>(std::floor(now));
    std::tm local {};
    localtime_r(&seconds, &local);
    return local.tm_min;
}

}  // namespace

double VeskView::breathOpacity(double secondsIntoBreath)
{
    const double opacity = 0.5 + 0.5 * std::cos(2 * std::numbers::pi * secondsIntoBreath / ambientBreathCycleDuration);
    return opacity <= ambientZeroThreshold ? 0 : opacity;
}

void VeskView::applyContentOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    m_currentContentOpacity = opacity;
    if (opacity > 0)
        m_contentHost->setHidden(false);
    m_contentHost->setAlpha(opacity);
    if (opacity <= hiddenOpacity)
        m_contentHost->setHidden(true);
}

void VeskView::blackOutContent()
{
    m_currentContentOpacity = 0;
    m_contentHost->setAlpha(0);
    m_contentHost->setHidden(true);
}

std::optional<double> VeskView::waitedSinceBackgroundFade(double now) const
{
    if (!m_bgFadeStartTime)
        return std::nullopt;
    return now - *m_bgFadeStartTime;
}

void VeskView::tickClockMinute(double now)
{
    const std::int64_t minute = localMinute(now);
    if (minute == m_lastClockMinute)
        return;
    m_lastClockMinute = minute;
    displayClock();
}

void VeskView::animateOneFrame()
{
    const double now = m_services.clock.now();
    startBackgroundFadeIfDue(now);
    const bool ambient = m_defaults.boolPref(key::ambientMode);
    markForRedisplayIfDue(now, ambient);
    updateBurnInDriftIfNeeded();
    const DisplayMode displayMode = m_defaults.displayMode();
    if (!updateNoWeatherFallback(now))
        keepLayoutInLineWithMode(displayMode, now, ambient);
    refreshWeatherIfDue(now);
    // A running cross-fade, and the ambient alternation, set the opacity themselves.
    if (!m_alternation.isTransitioning && !(displayMode == DisplayMode::Alternating && ambient))
        updateContentOpacity(now, ambient);
}

// Mirrors animateOneFrame: every time-driven step has its next moment; answers, notifications
// and the main queue's timers come as events, after which the host asks again.
double VeskView::nextChangeTime()
{
    const double now = m_services.clock.now();
    const auto waited = waitedSinceBackgroundFade(now);
    if (isPreview() || !waited || *waited < redrawWindow || m_defaults.boolPref(key::ambientMode))
        return now;
    double next = nextDriftStepTime(now);
    const auto soonest = [&next](double time) { next = std::min(next, time); };
    if (m_lastFetchTime)
        soonest(*m_lastFetchTime + (m_weather.weatherReceivedTime ? fetchInterval : refreshBeforeLiveValue));
    // The clock with the hint, or the content in full, once nothing came in time.
    if (*waited <= noWeatherWait)
        soonest(*m_bgFadeStartTime + noWeatherWait);
    if (m_noWeatherFallbackActive)
        soonest(nextMinuteStart(now));
    else
        soonest(nextModeChangeTime(m_defaults.displayMode(), now));
    if (m_animationStartTime && !m_alternation.isTransitioning) {
        const double fadeStart = *m_animationStartTime + contentFadeDelay;
        if (now < fadeStart)
            soonest(fadeStart);
        else if (now < fadeStart + contentFadeLength)
            return now;
    }
    return next;
}

double VeskView::nextModeChangeTime(DisplayMode displayMode, double now)
{
    constexpr double never = std::numeric_limits<double>::infinity();
    switch (displayMode) {
    case DisplayMode::Clock:
        return nextMinuteStart(now);
    case DisplayMode::Temperature:
        return never;
    case DisplayMode::DualMonitor:
        return dualMonitorShowsClock() ? nextMinuteStart(now) : never;
    case DisplayMode::Alternating:
        if (m_alternation.phase == AlternatingPhase::Temperature && !m_weather.currentTemperature)
            return never;
        if (!m_alternation.phaseStart || m_alternation.isTransitioning)
            return now;
        const double holdEnd = *m_alternation.phaseStart + alternatingHoldDuration;
        return m_isClockMode ? std::min(holdEnd, nextMinuteStart(now)) : holdEnd;
    }
    return never;
}

// The fade starts with the first frame in which the view is due to draw, whether or not the
// renderer draws it then: a host that shows the view at alpha 0 skips its drawing.
void VeskView::startBackgroundFadeIfDue(double now)
{
    if (!isPreview() && !m_bgFadeStartTime && isLaidOutAtFinalSize())
        m_bgFadeStartTime = now;
}

// The background changes only while it fades in; the preview and the breathing redraw always.
void VeskView::markForRedisplayIfDue(double now, bool ambient)
{
    const auto waited = waitedSinceBackgroundFade(now);
    if (isPreview() || !waited || *waited < redrawWindow || ambient)
        setNeedsDisplay();
}

bool VeskView::updateNoWeatherFallback(double now)
{
    if (!m_noWeatherFallbackActive && !m_weather.currentTemperature) {
        const auto waited = waitedSinceBackgroundFade(now);
        if (waited && *waited > noWeatherWait && !shouldShowClockForCurrentMode()) {
            m_noWeatherFallbackActive = true;
            layOutClock();
            m_lastClockMinute = localMinute(now);
            showNoWeatherHint();
            m_animationStartTime = now - (contentFadeDelay + contentFadeLength);
        }
    }
    if (!m_noWeatherFallbackActive)
        return false;
    if (!m_weather.currentTemperature) {
        tickClockMinute(now);
        applyContentOpacity(1);
        return true;
    }
    // The first value replaces the clock and fades in afresh.
    m_noWeatherFallbackActive = false;
    removeNoWeatherHint();
    configureDisplayForCurrentMode(true);
    m_animationStartTime = now;
    return true;
}

void VeskView::keepLayoutInLineWithMode(DisplayMode displayMode, double now, bool ambient)
{
    const auto ensureClockLayout = [this] {
        if (!m_isClockMode)
            layOutClock();
    };
    const auto ensureTemperatureLayout = [this] {
        if (m_isClockMode)
            layOutTemperature();
    };

    switch (displayMode) {
    case DisplayMode::Clock:
        ensureClockLayout();
        tickClockMinute(now);
        return;
    case DisplayMode::Temperature:
        ensureTemperatureLayout();
        m_alternation.phaseStart.reset();
        return;
    case DisplayMode::DualMonitor:
        if (dualMonitorShowsClock()) {
            ensureClockLayout();
            // A clock screen never waits for the weather.
            if (!m_animationStartTime)
                m_animationStartTime = now;
            tickClockMinute(now);
        } else {
            ensureTemperatureLayout();
        }
        m_alternation.phaseStart.reset();
        return;
    case DisplayMode::Alternating:
        keepAlternating(now, ambient);
        return;
    }
}

void VeskView::keepAlternating(double now, bool ambient)
{
    const bool waitingForWeather = m_alternation.phase == AlternatingPhase::Temperature && !m_weather.currentTemperature;
    if (waitingForWeather) {
        blackOutContent();
    } else {
        if (!m_alternation.phaseStart) {
            m_alternation.phaseStart = now;
            m_alternation.phase = AlternatingPhase::Temperature;
            m_alternation.lastAmbientSwitchCycle = -1;
        }
        if (ambient)
            updateAmbientAlternating();
        else if (m_alternation.isTransitioning)
            updateAlternatingTransition();
        else if (now - *m_alternation.phaseStart >= alternatingHoldDuration)
            m_alternation.startTransition(now);
    }
    if (m_isClockMode && !m_alternation.isTransitioning)
        tickClockMinute(now);
}

void VeskView::refreshWeatherIfDue(double now)
{
    if (!m_lastFetchTime)
        return;
    const double interval = m_weather.weatherReceivedTime ? fetchInterval : refreshBeforeLiveValue;
    if (now - *m_lastFetchTime >= interval)
        fetchWeather();
}

void VeskView::updateContentOpacity(double now, bool ambient)
{
    if (!m_animationStartTime) {
        const auto waited = waitedSinceBackgroundFade(now);
        if (waited && *waited > noWeatherWait)
            applyContentOpacity(1);
        else
            blackOutContent();
        return;
    }
    const double elapsed = now - *m_animationStartTime;
    double opacity = 1;
    if (elapsed < contentFadeDelay) {
        opacity = 0;
    } else if (elapsed < contentFadeDelay + contentFadeLength) {
        opacity = smoothstep((elapsed - contentFadeDelay) / contentFadeLength);
    } else if (ambient) {
        if (!m_breathingStartTime)
            m_breathingStartTime = now;
        opacity = breathOpacity(now - *m_breathingStartTime);
    } else {
        m_breathingStartTime.reset();
    }
    applyContentOpacity(opacity);
}

void VeskView::draw(Painter& painter)
{
    const double now = m_services.clock.now();
    if (!isPreview() && (!m_bgFadeStartTime || !isLaidOutAtFinalSize())) {
        painter.fillRect(bounds(), Color::black());
        return;
    }
    Color background = m_defaults.colorPref(key::bgColor);
    if (!isPreview()) {
        const double elapsed = now - *m_bgFadeStartTime;
        if (elapsed < bgFadeDuration)
            background = Color::black().blended(smoothstep(elapsed / bgFadeDuration), background);
    }
    painter.fillRect(bounds(), background);
}

}  // namespace vesk
