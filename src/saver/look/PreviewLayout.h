#pragma once

#include "platform/view/Geometry.h"
#include "saver/look/FontMeasure.h"
#include "saver/look/ShrinkToFit.h"
#include "saver/look/PreviewMetrics.h"
#include "saver/look/SignedDigits.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace vesk {

// Where the options sheet's picture of the temperature draws its glyphs, minus bar and ring,
// in the picture's coordinates; view units.
struct PreviewLayout {
    static constexpr Size pictureSize {180, 100};

    double fontSize = 0;
    PreviewMetrics metrics;           // at fontSize
    std::optional<Rect> minusBar;     // only for a negative value
    std::vector<Point> glyphOrigins;  // where each digit is drawn, left to right
    Rect ring;                        // the square the ring is inscribed in
    double ringLineWidth = 0;

    // The size a search found, with nothing placed yet.
    explicit PreviewLayout(const ShrinkToFit::Result<PreviewMetrics>& fitted)
        : fontSize(fitted.fontSize)
        , metrics(fitted.metrics)
    {}

    // The metrics of a value with `digitCount` digits at one font size.
    [[nodiscard]] static PreviewMetrics measure(
        const FontMeasure& measure, double fontSize, bool negative, std::size_t digitCount);
    // The largest size from 56 down in 6 % steps at which the line fits 171 wide and the cells
    // 85 high; or the first at or below 12.
    [[nodiscard]] static PreviewLayout fit(const FontMeasure& measure, const SignedDigits& text);
};

}  // namespace vesk
