/*
 * Finds the one cell width that holds each sampled digit, by taking the largest of their measured
 * advances.
 */
#include "saver/look/WidestDigit.h"

#include <algorithm>

namespace vesk::WidestDigit {

double advance(const FontMeasure& measure, const Font& font, std::span<const std::string_view> samples)
{
    double widest = 0;
    for (const std::string_view digit : samples)
        widest = std::max(widest, measure.advance(font, digit).width);
    return widest;
}

}  // namespace vesk::WidestDigit
