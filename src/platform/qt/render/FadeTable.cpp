#include "platform/qt/render/FadeTable.h"

namespace vesk {

FadeTable::FadeTable(QRgb ink, int opacityLevel, QRgb underlay)
{
    // A pixel of alpha `a` holds the ink colour premultiplied by a/255 (whatever the ink's own
    // alpha was); over an opaque underlay the result is opaque. The weight of the ink is
    // a * opacityLevel / 255², rounded to the nearest in whole numbers: no channel lies half way.
    constexpr int whole = 255 * 255;
    const auto channel
        = [](int ink, int under, int weight) { return (ink * weight + under * (whole - weight) + whole / 2) / whole; };
    for (int alpha = 0; alpha < 256; ++alpha) {
        const int weight = alpha * opacityLevel;
        m_pixels[static_cast<std::size_t>(alpha)] = qRgba(channel(qRed(ink), qRed(underlay), weight),
            channel(qGreen(ink), qGreen(underlay), weight), channel(qBlue(ink), qBlue(underlay), weight), 255);
    }
}

}  // namespace vesk
