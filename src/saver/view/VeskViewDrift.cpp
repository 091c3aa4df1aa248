#include "saver/view/VeskView.h"

#include "saver/settings/SettingsKeys.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace vesk {

namespace {

constexpr double driftStepInterval = 5;       // seconds, at least, between two steps
constexpr double verticalDriftPeriod = 1941.6;  // seconds
constexpr double driftAmplitude = 0.015;      // of the view's width and height

}  // namespace

// The offset is a pure function of the wall-clock time and the view size, so views of equal
// size drift in step and the path does not restart with the saver.
Point VeskView::driftOffset(double now)
{
    if (isPreview() || !m_defaults.boolPref(key::burnInDrift))
        return {0, 0};
    // The phase is taken from the remainder, which keeps its precision at 1.7e9 s.
    const auto wave = [now](double period) { return std::sin(2 * std::numbers::pi * std::fmod(now, period) / period); };
    const Size size = bounds().size;
    const double dx = wave(burnInDriftPeriod) * driftAmplitude * size.width;
    const double dy = wave(verticalDriftPeriod) * driftAmplitude * size.height;
    return {std::round(dx), std::round(dy)};
}

double VeskView::nextDriftStepTime(double now) const
{
    if (isPreview())
        return std::numeric_limits<double>::infinity();
    return m_lastDriftUpdate ? *m_lastDriftUpdate + driftStepInterval : now;
}

void VeskView::updateBurnInDriftIfNeeded()
{
    if (isPreview())
        return;
    const double now = m_services.clock.now();
    if (m_lastDriftUpdate && now - *m_lastDriftUpdate < driftStepInterval)
        return;
    m_lastDriftUpdate = now;
    m_contentHost->setFrameOrigin(driftOffset(now));
}

// The same size keeps the offset, which only the slow steps move; a new size takes the offset
// for that size at once, so that the next step does not jump.
void VeskView::fitContentHostToBounds(const Size& oldSize)
{
    const Size size = bounds().size;
    const Point origin = size == oldSize ? m_contentHost->frame().origin : driftOffset(m_services.clock.now());
    m_contentHost->setFrame({origin, size});
}

}  // namespace vesk
