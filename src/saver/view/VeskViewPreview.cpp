#include "saver/view/VeskView.h"

#include "platform/view/Painter.h"
#include "saver/look/FontResolver.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/look/SignedDigits.h"
#include "saver/look/TemperatureColor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vesk {

namespace {

constexpr std::array<const char*, 5> sampleDigits = {"0", "8", "6", "9", "3"};
constexpr std::int64_t placeholderValue = 72;
constexpr double placeholderFahrenheit = 72.0;
constexpr double startFontSize = 56.0;
constexpr double maximumLineWidth = 171.0;   // 95 % of the picture's width
constexpr double maximumCellHeight = 85.0;   // 85 % of its height
constexpr double smallestFontSize = 12.0;

}  // namespace

VeskView::PreviewMetrics VeskView::previewLayoutMetrics(double fontSize, const std::string& resolvedName,
    bool negative, std::size_t digitCount) const
{
    const FontBackend& fonts = fontBackend();
    const double s = fontSize;
    PreviewMetrics metrics;
    metrics.font = FontResolver::font(m_services.fonts, resolvedName, s);
    const Size eight = fonts.advanceSize(metrics.font, "8");
    double widest = 0;
    for (const char* digit : sampleDigits)
        widest = std::max(widest, fonts.advanceSize(metrics.font, digit).width);
    metrics.ringDiameter = 0.22 * fonts.capHeight(metrics.font);
    metrics.opticalPad = 0.04 * s;
    metrics.digitW = widest + 2 * metrics.opticalPad;
    metrics.cellH = 1.05 * eight.height;
    metrics.minusExtraW = negative ? fonts.advanceSize(metrics.font, "-").width + 2 * metrics.opticalPad : 0;
    metrics.ringPadding = 0.35 * metrics.ringDiameter;
    metrics.ringFrameSize = 1.4 * metrics.ringDiameter;
    metrics.totalW = static_cast<double>(digitCount) * metrics.digitW + metrics.minusExtraW + metrics.ringFrameSize + metrics.ringPadding;
    return metrics;
}

void VeskView::drawPreview(Painter& painter)
{
    const FontBackend& fonts = fontBackend();
    const double width = previewSize.width;
    const double height = previewSize.height;
    painter.fillRect({0, 0, width, height}, backgroundColor());

    Color glyph = m_defaults.colorPref(key::fontColor);
    if (m_defaults.boolPref(key::colorByTemperature)) {
        const auto& raw = m_weather.currentTemperatureRaw;
        glyph = temperatureColor(raw ? rawFahrenheit(*raw) : placeholderFahrenheit);
    }
    const SignedDigits text = SignedDigits::of(m_weather.currentTemperature.value_or(placeholderValue));
    const auto n = static_cast<double>(text.digits.size());
    const std::string resolvedName = resolvedFontName();

    double s = startFontSize;
    PreviewMetrics metrics = previewLayoutMetrics(s, resolvedName, text.negative, text.digits.size());
    while ((metrics.totalW > maximumLineWidth || metrics.cellH > maximumCellHeight) && s > smallestFontSize) {
        s *= 0.94;
        metrics = previewLayoutMetrics(s, resolvedName, text.negative, text.digits.size());
    }

    double x = (width - (n * metrics.digitW + metrics.minusExtraW)) * 0.5;
    const double yCell = (height - metrics.cellH) * 0.5;
    const Rect eight = fonts.inkBounds(metrics.font, "8");
    const double baseline = yCell + metrics.cellH * 0.5 - eight.midY();
    const double drawY = baseline - std::abs(fonts.descender(metrics.font));

    if (text.negative) {
        const Rect minus = fonts.inkBounds(metrics.font, "-");
        const double barW = std::max(minus.width(), 0.2 * s);
        const double barH = std::max(minus.height(), 0.04 * s);
        const double centreY = baseline + minus.midY();
        painter.fillRect({x + (metrics.minusExtraW - barW) * 0.5, centreY - barH * 0.5, barW, barH}, glyph);
        x += metrics.minusExtraW;
    }
    for (std::size_t i = 0; i < text.digits.size(); ++i) {
        const std::string ch = text.digits.substr(i, 1);
        const Rect ink = fonts.inkBounds(metrics.font, ch);
        painter.drawText(ch, {x + metrics.digitW * 0.5 - ink.midX(), drawY}, metrics.font, glyph);
        x += metrics.digitW;
    }

    const std::string last = text.digits.empty() ? "0" : text.digits.substr(text.digits.size() - 1);
    const Rect lastInk = fonts.inkBounds(metrics.font, last);
    const double lastCellX = x - metrics.digitW;
    const Rect ring {lastCellX + metrics.digitW * 0.5 + lastInk.width() * 0.5 + metrics.ringPadding,
        baseline + eight.maxY() - metrics.ringDiameter * 0.5, metrics.ringDiameter, metrics.ringDiameter};
    painter.strokeEllipse(ring, std::max(1.5, 0.16 * metrics.ringDiameter), glyph);
}

}  // namespace vesk
