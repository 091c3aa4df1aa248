#pragma once

#include <QImage>
#include <QRegion>
#include <QRgb>

#include <optional>
#include <string>

namespace vesk {

// How the pixels of an X visual lie in an image of this process (in its byte order, as the
// presenter's images are made), told by the QImage format that holds them exactly, if one does.
// The renderer paints premultiplied ARGB; this says whether the server takes that as it is and
// converts it otherwise, strip and solid colour alike, so that the two agree to the level.
class X11PixelFormat {
public:
    // Numbered as in the X protocol, so Xlib's c_class converts (its macros of these names hide
    // the enumerators in files that include Xlib).
    enum class VisualClass { StaticGray, GrayScale, StaticColor, PseudoColor, TrueColor, DirectColor };
    struct Masks {
        unsigned long red;
        unsigned long green;
        unsigned long blue;
        friend bool operator==(const Masks&, const Masks&) = default;
    };

    // A visual of that class, masks and depth, whose pixmaps have `bitsPerPixel`.
    X11PixelFormat(VisualClass visualClass, Masks masks, int depth, int bitsPerPixel);

    // The format of the visual's pixels; none when no format holds them.
    [[nodiscard]] std::optional<QImage::Format> imageFormat() const { return m_imageFormat; }
    // Whether the visual takes the premultiplied 0xAARRGGBB pixels the renderer paints as they
    // are (a 24-bit one ignores their alpha byte): there is nothing to convert.
    [[nodiscard]] bool takesPaintedPixels() const;
    [[nodiscard]] int bitsPerPixel() const { return m_bitsPerPixel; }
    // The visual in words, for messages: "8-bit PseudoColor".
    [[nodiscard]] std::string description() const;

    // Converts `area` of `painted` (premultiplied ARGB) into the same pixels of `into`, which is
    // in imageFormat().
    static void convert(const QImage& painted, const QRegion& area, QImage& into);
    // The visual's pixel value for the premultiplied ARGB `painted`, converted as `convert`
    // converts it. Only with an imageFormat().
    [[nodiscard]] unsigned long pixelOf(QRgb painted) const;

private:
    VisualClass m_visualClass;
    Masks m_masks;
    int m_depth;
    int m_bitsPerPixel;
    std::optional<QImage::Format> m_imageFormat;
};

}  // namespace vesk
