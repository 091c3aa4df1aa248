#include "host/X11PixelFormat.h"

#include <QPainter>
#include <QString>
#include <QSysInfo>

#include <algorithm>
#include <array>

namespace vesk {

namespace {

constexpr bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

// The mask of byte `index` in memory of a pixel `bytes` long, as Xlib reads the pixel in this
// machine's byte order.
constexpr unsigned long byteMask(int index, int bytes)
{
    return 0xFFul << (8 * (littleEndian ? index : bytes - 1 - index));
}

struct Layout {
    int bitsPerPixel;
    X11PixelFormat::Masks masks;
    int depth;
    QImage::Format format;
};

// First the formats whose pixel is one integer in the machine's byte order, then those that
// keep each channel in a byte of its own.
constexpr std::array layouts {
    Layout {32, {0xFF0000, 0xFF00, 0xFF}, 24, QImage::Format_RGB32},
    Layout {32, {0xFF0000, 0xFF00, 0xFF}, 32, QImage::Format_ARGB32_Premultiplied},
    Layout {32, {0x3FF00000, 0xFFC00, 0x3FF}, 30, QImage::Format_RGB30},
    Layout {32, {0x3FF, 0xFFC00, 0x3FF00000}, 30, QImage::Format_BGR30},
    Layout {16, {0xF800, 0x7E0, 0x1F}, 16, QImage::Format_RGB16},
    Layout {16, {0x7C00, 0x3E0, 0x1F}, 15, QImage::Format_RGB555},
    Layout {16, {0xF00, 0xF0, 0xF}, 12, QImage::Format_RGB444},
    Layout {32, {byteMask(0, 4), byteMask(1, 4), byteMask(2, 4)}, 24, QImage::Format_RGBX8888},
    Layout {24, {byteMask(0, 3), byteMask(1, 3), byteMask(2, 3)}, 24, QImage::Format_RGB888},
    Layout {24, {byteMask(2, 3), byteMask(1, 3), byteMask(0, 3)}, 24, QImage::Format_BGR888},
};

const char* nameOf(X11PixelFormat::VisualClass visualClass)
{
    using VisualClass = X11PixelFormat::VisualClass;
    switch (visualClass) {
    case VisualClass::StaticGray: return "StaticGray";
    case VisualClass::GrayScale: return "GrayScale";
    case VisualClass::StaticColor: return "StaticColor";
    case VisualClass::PseudoColor: return "PseudoColor";
    case VisualClass::TrueColor: return "TrueColor";
    case VisualClass::DirectColor: return "DirectColor";
    }
    return "unknown-class";
}

}  // namespace

X11PixelFormat::X11PixelFormat(VisualClass visualClass, Masks masks, int depth, int bitsPerPixel)
    : m_visualClass(visualClass)
    , m_masks(masks)
    , m_depth(depth)
    , m_bitsPerPixel(bitsPerPixel)
{
    // DirectColor goes through a colour map of its own: its masks alone do not give the colour.
    if (visualClass != VisualClass::TrueColor)
        return;
    const auto* layout = std::find_if(layouts.begin(), layouts.end(), [&](const Layout& candidate) {
        return candidate.bitsPerPixel == bitsPerPixel && candidate.masks == masks && candidate.depth == depth;
    });
    if (layout != layouts.end())
        m_imageFormat = layout->format;
}

bool X11PixelFormat::takesPaintedPixels() const
{
    return m_imageFormat == QImage::Format_RGB32 || m_imageFormat == QImage::Format_ARGB32_Premultiplied;
}

std::string X11PixelFormat::description() const
{
    QString text = QStringLiteral("%1-bit %2").arg(m_depth).arg(QLatin1String(nameOf(m_visualClass)));
    if (m_visualClass == VisualClass::TrueColor) {
        text += QStringLiteral(", masks 0x%1/0x%2/0x%3 in %4-bit pixels")
                    .arg(m_masks.red, 0, 16)
                    .arg(m_masks.green, 0, 16)
                    .arg(m_masks.blue, 0, 16)
                    .arg(m_bitsPerPixel);
    }
    return text.toStdString();
}

// QPainter's raster engine converts each pixel on its own (it dithers gradients, not images),
// so a pixel converts alike wherever it lies.
void X11PixelFormat::convert(const QImage& painted, const QRegion& area, QImage& into)
{
    QPainter painter(&into);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : area)
        painter.drawImage(rect.topLeft(), painted, rect);
}

unsigned long X11PixelFormat::pixelOf(QRgb painted) const
{
    unsigned long value = painted;
    if (!takesPaintedPixels()) {
        QImage source(1, 1, QImage::Format_ARGB32_Premultiplied);
        *reinterpret_cast<QRgb*>(source.scanLine(0)) = painted;
        QImage pixel(1, 1, *m_imageFormat);
        convert(source, QRect(0, 0, 1, 1), pixel);
        const uchar* bytes = pixel.constScanLine(0);
        const int count = m_bitsPerPixel / 8;
        value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<unsigned long>(bytes[i]) << (8 * (littleEndian ? i : count - 1 - i));
    }
    // The bits beyond the depth are no part of the pixel (the alpha byte at depth 24).
    return m_depth >= 32 ? value : value & ((1ul << m_depth) - 1);
}

}  // namespace vesk
