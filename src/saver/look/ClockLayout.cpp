/*
 * Finds a font size at which a time and its period label fit a frame, then places a cell for each
 * character and the label's origin. The search calls measure at shrinking sizes, and the metrics
 * it ends with drive the placement, so what was tested is what gets placed.
 */
#include "saver/look/ClockLayout.h"

#include "saver/look/WidestDigit.h"

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

// Between the last cell and the period label.
double periodGap(double fontSize)
{
    // The lower bound of 2 takes over below size 250.
    return std::max(0.008 * fontSize, 2.0);
}

}  // namespace

double ClockLayout::periodFontSize(double fontSize)
{
    return std::max(0.13 * fontSize, 14.0);
}

ClockMetrics ClockLayout::measure(
    const FontMeasure& measure, double fontSize, std::size_t characterCount, const std::string& periodText)
{
    const double s = fontSize;
    ClockMetrics metrics;
    metrics.font = measure.font(s);
    // The metrics depend on how many characters there are, not which ones, so a changing digit
    // moves no cell.
    const double widest = WidestDigit::advance(measure, metrics.font, WidestDigit::clockSamples);
    const double colonAdvance = measure.advance(metrics.font, ":").width;
    const double lineHeight = measure.advance(metrics.font, "8").height;
    if (!periodText.empty()) {
        const Font periodFont = measure.font(periodFontSize(s));
        metrics.periodExtra = periodGap(s) + measure.advance(periodFont, periodText).width;
    }
    metrics.digitW = widest + 0.08 * s;
    metrics.colonW = colonAdvance + 0.04 * s;
    metrics.gap = 0.01 * s;
    // One colon; every other character is a digit.
    const auto digits = static_cast<double>(characterCount) - 1;
    // "12:34" has five characters, so four digits; its five cells have four gaps between them,
    // hence the same factor twice.
    metrics.totalW = digits * metrics.digitW + metrics.colonW + digits * metrics.gap;
    metrics.cellH = 1.05 * lineHeight;
    return metrics;
}

ClockLayout ClockLayout::fit(const FontMeasure& measure, Size frame, const ClockText& text)
{
    const double width = frame.width;
    const double height = frame.height;
    // Room for the period label on both sides keeps the time itself centred.
    const auto fits = [&](const ClockMetrics& m) { return m.totalW + 2 * m.periodExtra <= width * 0.95; };
    // In a frame 1000 high the sizes tried are 820, 779, 740.05 and so on. At 1000 wide, a time of
    // 800 with a label of 80 needs 960 and is rejected against 950.
    ClockLayout layout {ShrinkToFit {std::max(60.0, height * 0.82), 0.95, 40.0}.search(
        [&](double size) { return ClockLayout::measure(measure, size, text.time.size(), text.period); }, fits)};
    const double s = layout.fontSize;
    const ClockMetrics& m = layout.metrics;
    double x = (width - m.totalW) * 0.5;
    const double yBase = (height - m.cellH) * 0.5 + height * 0.0034;
    for (const char ch : text.time) {
        const double cellW = ch == ':' ? m.colonW : m.digitW;
        layout.cells.push_back({x, yBase, cellW, m.cellH});
        // This also adds a gap after the last cell, which the label's left edge takes off again.
        x += cellW + m.gap;
    }
    if (!text.period.empty()) {
        layout.periodFont = measure.font(periodFontSize(s));
        const Rect eight = measure.ink(m.font, "8");
        const Rect period = measure.ink(layout.periodFont, text.period);
        // The lowest ink of the period text level with the bottom of the digits' ink.
        const double left = x - m.gap + periodGap(s);
        // The origin is the bottom of the line box, with the baseline the descender's depth above
        // it. With the digits' ink ending at 140, a descender of -5 and ink down to -4, the origin
        // is 139, the baseline 144 and the lowest ink 140.
        const double bottom
            = yBase + m.cellH * 0.5 - eight.height() * 0.5 - std::abs(measure.descender(layout.periodFont)) - period.minY();
        layout.periodOrigin = Point {left, bottom};
    }
    return layout;
}

}  // namespace vesk
