/*
 * Lays out a signed number and its degree ring in the fixed picture of the options sheet. The
 * search in fit shrinks the font until the metrics from measure fit, then one x position runs from
 * left to right over the sign slot and the digit cells, and the ring is hung on the last digit.
 */
#include "saver/look/PreviewLayout.h"

#include "saver/look/TemperatureRow.h"
#include "saver/look/WidestDigit.h"

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

constexpr double startFontSize = 56.0;
constexpr double maximumLineWidth = 171.0;  // 95 % of the picture's width
constexpr double maximumCellHeight = 85.0;  // 85 % of its height
constexpr double smallestFontSize = 12.0;

}  // namespace

PreviewMetrics PreviewLayout::measure(const FontMeasure& measure, double fontSize, bool negative, std::size_t digitCount)
{
    const double s = fontSize;
    PreviewMetrics metrics;
    metrics.font = measure.font(s);
    const Size eight = measure.advance(metrics.font, "8");
    const double widest = WidestDigit::advance(measure, metrics.font, WidestDigit::temperatureSamples);
    // The ring follows the cap height: at 40 its diameter is 8.8, its padding 3.08 and its frame
    // 12.32.
    metrics.ringDiameter = 0.22 * measure.capHeight(metrics.font);
    metrics.opticalPad = 0.04 * s;
    metrics.digitW = widest + 2 * metrics.opticalPad;
    metrics.cellH = 1.05 * eight.height;
    metrics.minusExtraW = negative ? measure.advance(metrics.font, "-").width + 2 * metrics.opticalPad : 0;
    metrics.ringPadding = 0.35 * metrics.ringDiameter;
    metrics.ringFrameSize = 1.4 * metrics.ringDiameter;
    metrics.totalW
        = static_cast<double>(digitCount) * metrics.digitW + metrics.minusExtraW + metrics.ringFrameSize + metrics.ringPadding;
    return metrics;
}

PreviewLayout PreviewLayout::fit(const FontMeasure& measure, const SignedDigits& text)
{
    const auto fits = [](const PreviewMetrics& m) { return !(m.totalW > maximumLineWidth || m.cellH > maximumCellHeight); };
    PreviewLayout layout {ShrinkToFit {startFontSize, 0.94, smallestFontSize}.search(
        [&](double size) { return PreviewLayout::measure(measure, size, text.negative, text.digits.size()); }, fits)};
    const double s = layout.fontSize;
    const PreviewMetrics& m = layout.metrics;
    const auto n = static_cast<double>(text.digits.size());
    // Only the sign and digits are centred, and the ring hangs to their right, although totalW
    // counts it for the fit. Two digit cells of 40 start at 50.
    double x = (pictureSize.width - (n * m.digitW + m.minusExtraW)) * 0.5;
    const double yCell = (pictureSize.height - m.cellH) * 0.5;
    const Rect eight = measure.ink(m.font, "8");
    // Puts the middle of the "8" ink on the cell's centre: with the centre at 50 and ink from 0 to
    // 36, the baseline is 32.
    const double baseline = yCell + m.cellH * 0.5 - eight.midY();
    const double drawY = baseline - std::abs(measure.descender(m.font));

    if (text.negative) {
        layout.minusBar = TemperatureRow::minusBar(measure, m.font, s, x, m.minusExtraW, baseline);
        x += m.minusExtraW;
    }
    for (std::size_t i = 0; i < text.digits.size(); ++i) {
        // Each digit is centred by its own ink, so a narrow "1" sits mid-cell, while the shared
        // drawY keeps all of them on one baseline.
        const Rect ink = measure.ink(m.font, text.digits.substr(i, 1));
        layout.glyphOrigins.push_back({x + m.digitW * 0.5 - ink.midX(), drawY});
        x += m.digitW;
    }
    // Centred on the top of the "8" ink.
    const double left = TemperatureRow::ringLeft(measure, m.font, text.digits, x - m.digitW, m.digitW, m.ringPadding);
    // x now stands at the right edge of the last digit cell, so the step back by digitW needs at
    // least one digit. With the baseline at 32, ink up to 36 and a diameter of 8, the square spans
    // 64 to 72.
    layout.ring = {left, baseline + eight.maxY() - m.ringDiameter * 0.5, m.ringDiameter, m.ringDiameter};
    // The minimum of 1.5 holds for diameters below 9.375.
    layout.ringLineWidth = std::max(1.5, 0.16 * m.ringDiameter);
    return layout;
}

}  // namespace vesk
