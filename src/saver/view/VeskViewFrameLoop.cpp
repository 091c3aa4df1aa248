#include "saver/view/VeskView.h"

#include "platform/view/Painter.h"
#include "saver/settings/SettingsKeys.h"

#include <algorithm>

namespace vesk {

namespace {

constexpr double hiddenOpacity = 0.001;

}  // namespace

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

void VeskView::tickClockMinute(FrameTime now)
{
    if (m_clockMinute.advance(now))
        displayClock();
}

void VeskView::animateOneFrame()
{
    const FrameTime now = frameTime();
    // The fade starts with the first frame in which the view is due to draw, whether or not the
    // renderer draws it then: a host that shows the view at alpha 0 skips its drawing.
    if (!isPreview() && !m_background.startTime() && isLaidOutAtFinalSize())
        m_background.start(now);
    const bool ambient = m_defaults.boolPref(key::ambientMode);
    const DisplayMode displayMode = m_defaults.displayMode();
    m_contentFade.setBreathing(ambient);
    m_alternation.setMode(displayMode == DisplayMode::Alternating, ambient);

    if (m_background.advance(now) || m_contentFade.breathes())
        setNeedsDisplay();
    if (m_drift.advance(now))
        m_contentHost->setFrameOrigin(driftOffset(now));
    if (!followNoWeatherFallback(now))
        keepLayoutInLineWithMode(displayMode, now);
    if (m_weatherRefresh.advance(now))
        fetchWeather();
    if (!m_alternation.setsOpacity())
        applyContentFade(now);
}

// The earliest next change of the parts the frames advance: what changes with time lives in a
// part, beside its own next change. Answers, notifications and the main queue's timers come as
// events, after which the host asks again.
double VeskView::nextChangeTime()
{
    const FrameTime now = frameTime();
    return std::min({m_background.nextChange(now), m_contentFade.nextChange(now), m_noWeatherFallback.nextChange(now),
        m_alternation.nextChange(now), m_clockMinute.nextChange(now), m_weatherRefresh.nextChange(now), m_drift.nextChange(now)});
}

bool VeskView::followNoWeatherFallback(FrameTime now)
{
    NoWeatherFallback::Step step = m_noWeatherFallback.advance(now);
    if (step == NoWeatherFallback::Step::Due && !shouldShowClockForCurrentMode()) {
        m_noWeatherFallback.begin();
        layOutClock();
        m_clockMinute.noteDrawn(now);
        showNoWeatherHint();
        m_contentFade.showInFull(now);
        step = NoWeatherFallback::Step::Shown;
    }
    switch (step) {
    case NoWeatherFallback::Step::Off:
    case NoWeatherFallback::Step::Due: return false;
    case NoWeatherFallback::Step::Shown:
        tickClockMinute(now);
        applyContentOpacity(1);
        return true;
    case NoWeatherFallback::Step::Ended:
        // The first value replaces the clock and fades in afresh.
        removeNoWeatherHint();
        configureDisplayForCurrentMode(true);
        m_contentFade.start(now);
        return true;
    }
    return false;
}

void VeskView::keepLayoutInLineWithMode(DisplayMode displayMode, FrameTime now)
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
        m_alternation.stopHolding();
        return;
    case DisplayMode::DualMonitor:
        if (dualMonitorShowsClock()) {
            ensureClockLayout();
            // A clock screen never waits for the weather.
            if (!m_contentFade.startTime())
                m_contentFade.start(now);
            tickClockMinute(now);
        } else {
            ensureTemperatureLayout();
        }
        m_alternation.stopHolding();
        return;
    case DisplayMode::Alternating: keepAlternating(now); return;
    }
}

void VeskView::keepAlternating(FrameTime now)
{
    const Alternation::Step step = m_alternation.advance(now);
    if (step.sideChanged)
        showAlternatingSide(now);
    if (step.crossFadeEnded)
        m_contentFade.showInFull(now);
    if (step.opacity)
        applyContentOpacity(*step.opacity);
    if (m_isClockMode && !m_alternation.isCrossFading())
        tickClockMinute(now);
}

// Without a start the content waits for the first value, and shows in full once none came in time.
void VeskView::applyContentFade(FrameTime now)
{
    const auto opacity = m_contentFade.advance(now);
    applyContentOpacity(opacity.value_or(m_noWeatherFallback.waitIsOver(now) ? 1 : 0));
}

void VeskView::draw(Painter& painter)
{
    const FrameTime now = frameTime();
    const bool atFinalSize = isPreview() || (m_background.startTime() && isLaidOutAtFinalSize());
    painter.fillRect(bounds(), atFinalSize ? m_background.color(now, m_defaults.colorPref(key::bgColor)) : Color::black());
}

}  // namespace vesk
