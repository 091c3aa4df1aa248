#pragma once

#include "platform/view/Font.h"
#include "platform/view/Geometry.h"
#include "saver/look/ClockMetrics.h"
#include "saver/look/ClockText.h"
#include "saver/look/FontMeasure.h"
#include "saver/look/ShrinkToFit.h"

#include <optional>
#include <string>
#include <vector>

namespace vesk {

// Where the clock's cells and its am/pm label go in a frame: the time centred in one font size,
// the label at the lower right of the last cell. View units, in the frame's coordinates.
struct ClockLayout {
    double fontSize = 0;
    ClockMetrics metrics;               // at fontSize
    std::vector<Rect> cells;            // one a character of the time, the colon's narrower
    Font periodFont;                    // the label's font; only meant when periodOrigin is set
    std::optional<Point> periodOrigin;  // the label's bottom left; none in 24-hour mode

    // The size a search found, with nothing placed yet.
    explicit ClockLayout(const ShrinkToFit::Result<ClockMetrics>& fitted)
        : fontSize(fitted.fontSize)
        , metrics(fitted.metrics)
    {}

    // The metrics of a time of `characterCount` characters (one a colon) with `periodText`
    // ("" for none) at one font size.
    [[nodiscard]] static ClockMetrics measure(
        const FontMeasure& measure, double fontSize, std::size_t characterCount, const std::string& periodText);
    // The largest size from 82 % of the height (at least 60) down in 5 % steps at which the time
    // and twice its label fit 95 % of the width; or the first at or below 40.
    [[nodiscard]] static ClockLayout fit(const FontMeasure& measure, Size frame, const ClockText& text);
    // The label's size for a digit size: 13 % of it, at least 14.
    [[nodiscard]] static double periodFontSize(double fontSize);
};

}  // namespace vesk
