/*
 * Places the minus bar and the ring by measured ink, not advance width, so both follow the glyphs
 * as drawn.
 */
#include "saver/look/TemperatureRow.h"

#include <algorithm>

namespace vesk::TemperatureRow {

Rect minusBar(const FontMeasure& measure, const Font& font, double fontSize, double slotX, double slotW, double baseline)
{
    const Rect minus = measure.ink(font, "-");
    // At size 100 the bar is at least 20 wide and 4 high, however small the font's own "-" is.
    const double barW = std::max(minus.width(), 0.2 * fontSize);
    const double barH = std::max(minus.height(), 0.04 * fontSize);
    const double centreY = baseline + minus.midY();
    return {slotX + (slotW - barW) * 0.5, centreY - barH * 0.5, barW, barH};
}

double ringLeft(
    const FontMeasure& measure, const Font& font, const std::string& digits, double lastCellX, double digitW, double ringPadding)
{
    const std::string last = digits.empty() ? "0" : digits.substr(digits.size() - 1);
    const double lastInkW = measure.ink(font, last).width();
    // A cell at 200, 60 wide, with ink 40 wide and padding 5, gives 200 + 30 + 20 + 5 = 255.
    return lastCellX + digitW * 0.5 + lastInkW * 0.5 + ringPadding;
}

}  // namespace vesk::TemperatureRow
