#pragma once

#include "platform/view/Font.h"
#include "platform/view/Geometry.h"

namespace vesk {

// What the temperature layout measures for one font size; view units.
struct TemperatureMetrics {
    double digitW = 0;    // width of every digit cell
    double gap = 0;       // between adjacent digit cells; always 0
    double degCellW = 0;  // width reserved for the ring: ringFrameSize + ringPadding
    double degCellH = 0;  // height of the ring's frame
    double totalW = 0;    // digits, sign slot and ring cell
    double cellH = 0;     // height of every digit cell
    Size sampleSize;      // advance box of "8"
    Font font;
    Font degFont;
    double ringDiameter = 0;   // of the ring's centre line
    double ringPadding = 0;    // between the last digit's ink and the ring's frame
    double ringFrameSize = 0;  // side of the ring view's square frame
};

}  // namespace vesk
