#pragma once

#include "platform/view/Font.h"
#include "saver/look/FontMeasure.h"

#include <array>
#include <span>
#include <string_view>

namespace vesk::WidestDigit {

// The digits whose widest advance sets every digit cell's width: the temperature and its
// preview sample a "6", the clock a "5".
inline constexpr std::array<std::string_view, 5> temperatureSamples = {"0", "8", "6", "9", "3"};
inline constexpr std::array<std::string_view, 5> clockSamples = {"0", "8", "5", "9", "3"};

// The largest advance width among `samples` (these only) in `font`; 0 for no samples.
[[nodiscard]] double advance(const FontMeasure& measure, const Font& font, std::span<const std::string_view> samples);

}  // namespace vesk::WidestDigit
