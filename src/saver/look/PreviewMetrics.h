#pragma once

#include "platform/view/Font.h"

namespace vesk {

// What the preview picture measures for one font size; view units.
struct PreviewMetrics {
    Font font;
    double digitW = 0;
    double opticalPad = 0;  // side margin of a digit cell and of the sign slot
    double cellH = 0;
    double ringDiameter = 0;
    double ringPadding = 0;
    double ringFrameSize = 0;
    double minusExtraW = 0;  // the sign slot; 0 for a value that is not negative
    double totalW = 0;
};

}  // namespace vesk
