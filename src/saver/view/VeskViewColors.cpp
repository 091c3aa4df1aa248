/*
 * Turns the stored look settings into a font name and colours, and applies them to the views that
 * already exist. The getters read the settings on every call, so a fresh layout and updateColors
 * arrive at the same look.
 */
#include "saver/view/VeskView.h"

#include "saver/look/FontResolver.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/settings/Temperature.h"
#include "saver/look/TemperatureColor.h"

namespace vesk {

std::string VeskView::resolvedFontName()
{
    return FontResolver::resolveName(m_services.fonts, m_defaults.textPref(key::fontName));
}

Color VeskView::backgroundColor()
{
    return m_defaults.colorPref(key::bgColor);
}

double VeskView::rawFahrenheit(double raw)
{
    // A raw value of 20 with Celsius in effect gives 68; with Fahrenheit it passes unchanged.
    return m_defaults.effectiveUseFahrenheit() ? raw : celsiusToFahrenheit(raw);
}

Color VeskView::glyphColor()
{
    // This tests whether a reading exists, so a raw value of 0 still gets its temperature colour.
    if (m_defaults.boolPref(key::colorByTemperature) && m_weather.currentTemperatureRaw)
        return temperatureColor(rawFahrenheit(*m_weather.currentTemperatureRaw));
    return m_defaults.colorPref(key::fontColor);
}

void VeskView::updateColors()
{
    const Color bg = backgroundColor();
    const Color glyph = glyphColor();
    const std::string fontName = resolvedFontName();
    for (DigitView* cell : m_digitViews) {
        cell->setBgColor(bg);
        cell->setFontColor(glyph);
        cell->setFontName(fontName);
    }
    // These views carry no text, so the glyph colour fills their layer.
    for (View* extra : m_extraContentViews)
        extra->setLayerBackgroundColor(glyph);
    if (m_degreeView) {
        m_degreeView->setBgColor(bg);
        m_degreeView->setStrokeColor(glyph);
    }
    if (m_clockPeriodLabel)
        m_clockPeriodLabel->setTextColor(glyph);
    setNeedsDisplay();
}

}  // namespace vesk
