#pragma once

#include <QRgb>

namespace vesk {

// Sets `count` pixels from `row` on to `pixel`, four at a store: the compiler makes a store a
// pixel of std::fill, and a frame's fills are most of its pixels.
void fillPixels(QRgb* row, int count, QRgb pixel);

}  // namespace vesk
