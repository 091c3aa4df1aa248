/*
 * Passes the options sheet's requests on to the view. Most calls go straight through;
 * redisplayClockIfShown first checks the mode, and clearWeatherCache joins the view's settings
 * with its weather state.
 */
#include "saver/view/VeskViewSheetOwner.h"

#include "saver/view/VeskView.h"

namespace vesk {

SettingsDomain& VeskViewSheetOwner::settings()
{
    return m_view.settings();
}

LocationManager& VeskViewSheetOwner::locationManager()
{
    return m_view.locationManager();
}

void VeskViewSheetOwner::configureDisplayForCurrentMode(bool resetAlternating)
{
    m_view.configureDisplayForCurrentMode(resetAlternating);
}

void VeskViewSheetOwner::fetchWeather()
{
    m_view.fetchWeather();
}

void VeskViewSheetOwner::notifySettingsChanged()
{
    m_view.notifySettingsChanged();
}

void VeskViewSheetOwner::redisplayClockIfShown()
{
    // While the temperature is on screen there is nothing to redo, and setting up clock views
    // would replace it.
    if (!m_view.isClockMode())
        return;
    // The views are set up before displayClock fills them.
    m_view.setupClockViews();
    m_view.displayClock();
}

void VeskViewSheetOwner::drawPreview(Painter& painter)
{
    m_view.drawPreview(painter);
}

void VeskViewSheetOwner::clearWeatherCache()
{
    m_view.settings().clearWeatherCache(m_view.weather());
}

void VeskViewSheetOwner::ambientModeDidChange(bool on)
{
    m_view.ambientModeDidChange(on);
}

void VeskViewSheetOwner::forgetLastDriftUpdate()
{
    m_view.forgetLastDriftUpdate();
}

}  // namespace vesk
