#pragma once

#include <QRgb>

#include <array>

namespace vesk {

// The pixels a layer drawn in one colour gives when it is composited at an 8-bit opacity over
// an opaque colour: one for each alpha its pixels can have. Painting such a layer again at
// another opacity is then a look-up per pixel, with no blending of what lies beneath.
class FadeTable {
public:
    // `ink` is the straight (not premultiplied) colour the layer was drawn in.
    FadeTable(QRgb ink, int opacityLevel, QRgb underlay);

    [[nodiscard]] QRgb operator[](int alpha) const { return m_pixels[static_cast<std::size_t>(alpha)]; }

private:
    std::array<QRgb, 256> m_pixels {};
};

}  // namespace vesk
