/*
 * Paints a small sample of the saver straight through a Painter, without building the cell views
 * of the full display. Colours, font and value come from the view's own settings and weather
 * state, with a mild temperature filled in while no weather is known. PreviewLayout decides the
 * positions and the drawing follows them.
 */
#include "saver/view/VeskView.h"

#include "platform/view/Painter.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/look/SignedDigits.h"
#include "saver/look/TemperatureColor.h"

namespace vesk {

namespace {

// A mild day's temperature where none is known yet: 72 °F, or 22 °C where the unit is Celsius
// (72 °C would be no day's).
constexpr std::int64_t placeholderFahrenheitValue = 72;
constexpr std::int64_t placeholderCelsiusValue = 22;
constexpr double placeholderFahrenheit = 72.0;

}  // namespace

std::int64_t VeskView::placeholderTemperature()
{
    return m_defaults.effectiveUseFahrenheit() ? placeholderFahrenheitValue : placeholderCelsiusValue;
}

PreviewMetrics VeskView::previewLayoutMetrics(
    double fontSize, const std::string& resolvedName, bool negative, std::size_t digitCount) const
{
    return PreviewLayout::measure(fontMeasure(resolvedName), fontSize, negative, digitCount);
}

void VeskView::drawPreview(Painter& painter)
{
    const double width = previewSize.width;
    const double height = previewSize.height;
    // The background goes first, since what follows is painted on top of it.
    painter.fillRect({0, 0, width, height}, backgroundColor());

    Color glyph = m_defaults.colorPref(key::fontColor);
    if (m_defaults.boolPref(key::colorByTemperature)) {
        const auto& raw = m_weather.currentTemperatureRaw;
        // The colour scale is fed Fahrenheit whatever unit is shown. 22 °C is 71.6 °F, so the 72
        // °F placeholder suits the drawn number in either unit.
        glyph = temperatureColor(raw ? rawFahrenheit(*raw) : placeholderFahrenheit);
    }
    const SignedDigits text = SignedDigits::of(m_weather.currentTemperature.value_or(placeholderTemperature()));
    const std::string resolvedName = resolvedFontName();

    const PreviewLayout layout = PreviewLayout::fit(fontMeasure(resolvedName), text);
    if (layout.minusBar)
        painter.fillRect(*layout.minusBar, glyph);
    // Digits are drawn one by one, so glyphOrigins needs an entry for each of them.
    for (std::size_t i = 0; i < text.digits.size(); ++i)
        painter.drawText(text.digits.substr(i, 1), layout.glyphOrigins[i], layout.metrics.font, glyph);
    painter.strokeEllipse(layout.ring, layout.ringLineWidth, glyph);
}

}  // namespace vesk
