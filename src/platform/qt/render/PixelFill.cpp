/*
 * Fills a run of pixels with one colour.
 */
#include "platform/qt/render/PixelFill.h"

#include <cstring>

namespace vesk {

void fillPixels(QRgb* row, int count, QRgb pixel)
{
    using FourPixels = QRgb __attribute__((vector_size(4 * sizeof(QRgb))));
    const FourPixels four {pixel, pixel, pixel, pixel};
    int x = 0;
    // memcpy needs no 16-byte alignment of `row`; a count of 7 leaves three single stores.
    for (; x + 4 <= count; x += 4)
        std::memcpy(row + x, &four, sizeof four);
    for (; x < count; ++x)
        row[x] = pixel;
}

}  // namespace vesk
