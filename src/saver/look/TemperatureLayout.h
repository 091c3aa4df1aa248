#pragma once

#include "platform/view/Geometry.h"
#include "saver/look/FontMeasure.h"
#include "saver/look/ShrinkToFit.h"
#include "saver/look/SignedDigits.h"
#include "saver/look/TemperatureMetrics.h"

#include <optional>
#include <vector>

namespace vesk {

// Where the temperature's cells, minus bar and ring go in a frame: one font size for the whole
// line, the digits and sign centred, the ring hung at the top right of the last digit. View
// units, in the frame's coordinates.
struct TemperatureLayout {
    double fontSize = 0;
    TemperatureMetrics metrics;    // at fontSize
    std::optional<Rect> signCell;  // the unseen cell of the sign; only for a negative value
    std::optional<Rect> minusBar;  // only for a negative value
    std::vector<Rect> digitCells;  // one a digit, left to right
    Rect ringFrame;                // the ring view's square frame

    // The size a search found, with nothing placed yet.
    explicit TemperatureLayout(const ShrinkToFit::Result<TemperatureMetrics>& fitted)
        : fontSize(fitted.fontSize)
        , metrics(fitted.metrics)
    {}

    // The metrics of `text` at one font size.
    [[nodiscard]] static TemperatureMetrics measure(const FontMeasure& measure, double fontSize, const SignedDigits& text);
    // The largest size from 85 % of the height (at least 60) down in 5 % steps at which the line
    // fits 95 % of the width and, centred, its ring ends inside 99 %; or the first at or below 40.
    [[nodiscard]] static TemperatureLayout fit(const FontMeasure& measure, Size frame, const SignedDigits& text);
};

}  // namespace vesk
