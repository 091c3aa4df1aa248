/*
 * Sizes a signed temperature to a frame and places its sign cell, digit cells and ring. As in the
 * clock, fit searches with measure and then places from the winning metrics. The digits and sign
 * are centred by themselves, which is why the fit also has to check how far the ring reaches to
 * the right.
 */
#include "saver/look/TemperatureLayout.h"

#include "saver/look/TemperatureRow.h"
#include "saver/look/WidestDigit.h"

#include <algorithm>

namespace vesk {

TemperatureMetrics TemperatureLayout::measure(const FontMeasure& measure, double fontSize, const SignedDigits& text)
{
    const double s = fontSize;
    TemperatureMetrics metrics;
    metrics.font = measure.font(s);
    metrics.degFont = metrics.font;
    metrics.sampleSize = measure.advance(metrics.font, "8");
    metrics.digitW = WidestDigit::advance(measure, metrics.font, WidestDigit::temperatureSamples) + 0.08 * s;
    const double minusExtra = text.negative ? measure.advance(metrics.font, "-").width + 0.08 * s : 0;
    metrics.ringDiameter = 0.12 * measure.capHeight(metrics.font);
    // At size 100 with a cap height of 70 the diameter is 8.4 and the padding 2.94, well over the
    // minimum of 1.2.
    metrics.ringPadding = std::max(0.35 * metrics.ringDiameter, 0.012 * s);
    metrics.ringFrameSize = 1.4 * metrics.ringDiameter;
    metrics.degCellW = metrics.ringFrameSize + metrics.ringPadding;
    metrics.degCellH = metrics.ringFrameSize;
    metrics.totalW = static_cast<double>(text.digits.size()) * metrics.digitW + minusExtra + metrics.degCellW;
    metrics.cellH = 1.05 * metrics.sampleSize.height;
    // totalW leaves the gap out, so a gap other than 0 would have to be added there as well.
    metrics.gap = 0;
    return metrics;
}

TemperatureLayout TemperatureLayout::fit(const FontMeasure& measure, Size frame, const SignedDigits& text)
{
    const double width = frame.width;
    const double height = frame.height;
    const double limit = width * 0.95;
    const auto fits = [&](const TemperatureMetrics& m) {
        const double ringCellEnd = width * 0.5 + (m.totalW - m.degCellW) * 0.5 + m.degCellW;
        return m.totalW <= limit && ringCellEnd <= width * 0.99;
    };
    // The total width alone is not enough. In a frame 1000 wide, a total of 940 with a ring cell
    // of 110 passes the limit of 950, but the ring cell would end at 1025, beyond 990, so a
    // smaller size is tried.
    TemperatureLayout layout {ShrinkToFit {std::max(60.0, height * 0.85), 0.95, 40.0}.search(
        [&](double size) { return TemperatureLayout::measure(measure, size, text); }, fits)};
    const double s = layout.fontSize;
    const TemperatureMetrics& m = layout.metrics;
    const auto n = static_cast<double>(text.digits.size());
    // Must equal the sign's share of totalW in measure, or the row placed would differ from the
    // row that was fitted.
    const double slotW = measure.advance(m.font, "-").width + 2 * 0.04 * s;
    const double signW = text.negative ? slotW : 0;
    // The ink of an "8" centred 0.34 % of the height above the frame's centre.
    const double yBase = (height - m.cellH) * 0.5 + height * 0.0034;
    const double contentW = n * m.digitW + signW + std::max(n - 1, 0.0) * m.gap;
    double x = (width - contentW) * 0.5;
    const Rect eight = measure.ink(m.font, "8");

    if (text.negative) {
        const double baseline = yBase + m.cellH * 0.5 - eight.midY();
        layout.minusBar = TemperatureRow::minusBar(measure, m.font, s, x, slotW, baseline);
        layout.signCell = Rect {x, yBase, slotW, m.cellH};
        x += slotW;
    }
    for (std::size_t i = 0; i < text.digits.size(); ++i) {
        layout.digitCells.push_back({x, yBase, m.digitW, m.cellH});
        // No gap follows the last digit, so x ends at its right edge and x - digitW is its left
        // one.
        x += m.digitW + (i + 1 < text.digits.size() ? m.gap : 0);
    }
    // The ring's centre on the top of the digits' ink.
    const double left = TemperatureRow::ringLeft(measure, m.font, text.digits, x - m.digitW, m.digitW, m.ringPadding);
    // With yBase 100, a cell 200 high and an "8" of 120, the ink's top is at 260, and a ring frame
    // of 20 starts at 250.
    const double bottom = yBase + m.cellH / 2 + eight.height() / 2 - m.ringFrameSize / 2;
    layout.ringFrame = {left, bottom, m.ringFrameSize, m.ringFrameSize};
    return layout;
}

}  // namespace vesk
