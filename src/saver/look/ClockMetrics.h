#pragma once

#include "platform/view/Font.h"

namespace vesk {

// What the clock layout measures for one font size; view units.
struct ClockMetrics {
    Font font;
    double digitW = 0;       // width of each digit cell
    double colonW = 0;       // width of the colon cell
    double gap = 0;          // after each cell
    double totalW = 0;       // the time text without the period label
    double cellH = 0;        // height of every cell
    double periodExtra = 0;  // the period label with its leading gap; 0 in 24-hour mode
};

}  // namespace vesk
