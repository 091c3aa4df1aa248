#include "platform/qt/render/FadeTable.h"

#include <cmath>

namespace vesk {

FadeTable::FadeTable(QRgb ink, int opacityLevel, QRgb underlay)
{
    const double opacity = opacityLevel / 255.0;
    // A pixel of alpha `a` holds the ink colour premultiplied by a/255 (whatever the ink's own
    // alpha was); over an opaque underlay the result is opaque.
    const auto channel
        = [](int ink, int under, double weight) { return static_cast<int>(std::lround(ink * weight + under * (1 - weight))); };
    for (int alpha = 0; alpha < 256; ++alpha) {
        const double weight = alpha / 255.0 * opacity;
        m_pixels[static_cast<std::size_t>(alpha)] = qRgba(channel(qRed(ink), qRed(underlay), weight),
            channel(qGreen(ink), qGreen(underlay), weight), channel(qBlue(ink), qBlue(underlay), weight), 255);
    }
}

}  // namespace vesk
