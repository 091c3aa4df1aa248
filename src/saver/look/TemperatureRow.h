#pragma once

#include "platform/view/Font.h"
#include "platform/view/Geometry.h"
#include "saver/look/FontMeasure.h"

#include <string>

// What the temperature line on the screen and its preview picture place alike.
namespace vesk::TemperatureRow {

// The solid bar that stands for the minus sign: the ink of a "-" on `baseline`, made at least
// 0.2 × fontSize wide and 0.04 × fontSize high, centred in the sign slot that starts at `slotX`
// and is `slotW` wide. View units.
[[nodiscard]] Rect minusBar(
    const FontMeasure& measure, const Font& font, double fontSize, double slotX, double slotW, double baseline);

// Where the ring's frame starts: `ringPadding` right of the ink of the last of `digits` ("0" when
// there are none), that ink centred in its cell of width `digitW` at `lastCellX`. View units.
[[nodiscard]] double ringLeft(
    const FontMeasure& measure, const Font& font, const std::string& digits, double lastCellX, double digitW, double ringPadding);

}  // namespace vesk::TemperatureRow
