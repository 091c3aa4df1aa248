/*
 * Checks how X11PixelFormat maps X11 visuals to image formats and painted colours to pixel values.
 * One table lists visuals that get a format; three parameterized tests run on its rows and compare
 * the chosen format, single fill values and a converted image, read back pixel by pixel as
 * numbers. A second table lists visuals that get none, with the text that describes them. The rows
 * supply class, masks, depth and bits per pixel, so the tests open no display themselves.
 */
#include "host/X11PixelFormat.h"

#include <QSysInfo>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vesk {
namespace {

using VisualClass = X11PixelFormat::VisualClass;
using Masks = X11PixelFormat::Masks;

// Xlib reads a pixel whose channels are bytes of their own in the machine's byte order.
constexpr bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

// One visual and what is expected of it. bitsPerPixel is the room a pixel takes in memory and may
// exceed depth, the bits that count: 15 in 16, or 24 in 32.
struct DrawableVisual {
    const char* name;
    Masks masks;
    int depth;
    int bitsPerPixel;
    QImage::Format format;
    bool takesPaintedPixels;
    unsigned long grey;  // the pixel of qRgb(0x80, 0x80, 0x80)
};

class X11DrawableVisuals : public testing::TestWithParam<DrawableVisual> {
protected:
    [[nodiscard]] static X11PixelFormat format()
    {
        const auto& row = GetParam();
        return X11PixelFormat(VisualClass::TrueColor, row.masks, row.depth, row.bitsPerPixel);
    }

    // The pixel at (x, y) of an image in the visual's format, as Xlib reads it.
    [[nodiscard]] static unsigned long pixelAt(const QImage& image, int x, int y)
    {
        const auto& row = GetParam();
        const int bytes = row.bitsPerPixel / 8;
        const uchar* pixel = image.constScanLine(y) + x * bytes;
        unsigned long value = 0;
        // Gives each byte its weight in the machine's order: on a little endian machine the 16-bit
        // pixel stored as 0x10, 0x84 becomes 0x10 | 0x84 << 8 = 0x8410.
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<unsigned long>(pixel[i]) << (8 * (littleEndian ? i : bytes - 1 - i));
        // Drops padding bits above the depth, which a format may fill: at depth 24, 0xFF808080
        // becomes 0x808080. Depth 32 has no padding, and shifting by 32 would be undefined where
        // unsigned long has 32 bits.
        return row.depth >= 32 ? value : value & ((1ul << row.depth) - 1);
    }
};

TEST_P(X11DrawableVisuals, HoldTheirPixelsInTheFormatOfTheirLayout)
{
    const X11PixelFormat chosen = format();
    EXPECT_EQ(chosen.imageFormat(), GetParam().format);
    EXPECT_EQ(chosen.takesPaintedPixels(), GetParam().takesPaintedPixels);
}

TEST_P(X11DrawableVisuals, FillEachChannelUnderItsMaskAtTheVisualsPrecision)
{
    const auto& row = GetParam();
    const X11PixelFormat chosen = format();
    // A 32-bit visual keeps the painted alpha.
    const unsigned long opaque = row.depth == 32 ? 0xFF000000ul : 0;
    EXPECT_EQ(chosen.pixelOf(qRgb(0xFF, 0, 0)), row.masks.red | opaque);
    EXPECT_EQ(chosen.pixelOf(qRgb(0, 0xFF, 0)), row.masks.green | opaque);
    EXPECT_EQ(chosen.pixelOf(qRgb(0, 0, 0xFF)), row.masks.blue | opaque);
    EXPECT_EQ(chosen.pixelOf(qRgb(0, 0, 0)), opaque);
    // A middle level shows how precision is changed: for Rgb565, 0x80 becomes 16, 32 and 16, so 16
    // << 11 | 32 << 5 | 16 = 0x8410. With ten bits it becomes 0x202, not the 0x200 of a plain
    // shift.
    EXPECT_EQ(chosen.pixelOf(qRgb(0x80, 0x80, 0x80)), row.grey);
}

// The server fills a solid part with pixelOf's value beside tiles converted from the strip:
// the two may not differ by a level at their seam.
TEST_P(X11DrawableVisuals, ConvertOnlyTheAreaOfTheStripAndEachPixelAsItsFill)
{
    const X11PixelFormat chosen = format();
    QImage painted(256, 64, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < painted.height(); ++y) {
        // Red takes all 256 levels along a row while green and blue wrap at other offsets, so many
        // mixtures are compared. qRgb sets full alpha, so premultiplying changes nothing.
        for (int x = 0; x < painted.width(); ++x)
            painted.setPixel(x, y, qRgb(x, (y * 4 + x) & 0xFF, (x * 7 + y * 3) & 0xFF));
    }
    QImage converted(painted.size(), *chosen.imageFormat());
    // A known zero everywhere lets the loop below recognise a pixel that was written outside the
    // area.
    converted.fill(0);
    // Two separate rectangles: x 3 to 202 on rows 1 to 30, and x 40 to 255 on rows 40 to 59. Rows
    // 31 to 39 must stay untouched, and the second one reaches the image's right edge.
    const QRegion area = QRegion(3, 1, 200, 30) + QRegion(40, 40, 216, 20);

    X11PixelFormat::convert(painted, area, converted);

    int differing = 0;
    int touchedOutside = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            if (area.contains(QPoint(x, y)))
                differing += pixelAt(converted, x, y) != chosen.pixelOf(painted.pixel(x, y)) ? 1 : 0;
            else
                touchedOutside += pixelAt(converted, x, y) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(touchedOutside, 0);
}

// Masks are in the order red, green, blue. Rgb888In32Bits and Argb8888 differ in depth alone,
// which decides whether alpha is kept. Where the channels are whole bytes in a fixed memory order,
// the row depends on the machine: in Rgb888Packed blue is the lowest byte, so it comes first in
// memory on little endian (BGR888) and last on big endian (RGB888).
INSTANTIATE_TEST_SUITE_P(Layouts, X11DrawableVisuals,
    testing::Values(DrawableVisual {"Rgb565", {0xF800, 0x7E0, 0x1F}, 16, 16, QImage::Format_RGB16, false, 0x8410},
        DrawableVisual {"Rgb555", {0x7C00, 0x3E0, 0x1F}, 15, 16, QImage::Format_RGB555, false, 0x4210},
        DrawableVisual {"Rgb888In32Bits", {0xFF0000, 0xFF00, 0xFF}, 24, 32, QImage::Format_RGB32, true, 0x808080},
        DrawableVisual {"Argb8888", {0xFF0000, 0xFF00, 0xFF}, 32, 32, QImage::Format_ARGB32_Premultiplied, true, 0xFF808080},
        DrawableVisual {"Rgb101010", {0x3FF00000, 0xFFC00, 0x3FF}, 30, 32, QImage::Format_RGB30, false, 0x20280A02},
        DrawableVisual {"Bgr101010", {0x3FF, 0xFFC00, 0x3FF00000}, 30, 32, QImage::Format_BGR30, false, 0x20280A02},
        DrawableVisual {"RgbBytesIn32Bits", littleEndian ? Masks {0xFF, 0xFF00, 0xFF0000} : Masks {0xFF000000, 0xFF0000, 0xFF00},
            24, 32, QImage::Format_RGBX8888, false, 0x808080},
        DrawableVisual {"Rgb888Packed", {0xFF0000, 0xFF00, 0xFF}, 24, 24,
            littleEndian ? QImage::Format_BGR888 : QImage::Format_RGB888, false, 0x808080}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedVisual {
    const char* name;
    VisualClass visualClass;
    Masks masks;
    int depth;
    int bitsPerPixel;
    const char* description;
};

class X11RefusedVisuals : public testing::TestWithParam<RefusedVisual> {};

// Constructing the format has to work for these visuals as well: the refusal shows only as an
// empty imageFormat, and the description must match to the letter.
TEST_P(X11RefusedVisuals, HaveNoFormatAndSayWhatTheyAre)
{
    const auto& row = GetParam();
    const X11PixelFormat format(row.visualClass, row.masks, row.depth, row.bitsPerPixel);
    EXPECT_EQ(format.imageFormat(), std::nullopt);
    EXPECT_EQ(format.description(), row.description);
}

// The last two rows each change one number of a layout accepted above: Rgb565 with 32 instead of
// 16 bits per pixel, and Rgb888In32Bits with depth 30 instead of 24. Matching masks are thus not
// enough for a format.
INSTANTIATE_TEST_SUITE_P(Visuals, X11RefusedVisuals,
    testing::Values(RefusedVisual {"PseudoColor", VisualClass::PseudoColor, {0, 0, 0}, 8, 8, "8-bit PseudoColor"},
        RefusedVisual {"StaticGray", VisualClass::StaticGray, {0, 0, 0}, 8, 8, "8-bit StaticGray"},
        RefusedVisual {"DirectColor", VisualClass::DirectColor, {0xFF0000, 0xFF00, 0xFF}, 24, 32, "24-bit DirectColor"},
        RefusedVisual {"TrueColor332", VisualClass::TrueColor, {0xE0, 0x1C, 0x3}, 8, 8,
            "8-bit TrueColor, masks 0xe0/0x1c/0x3 in 8-bit pixels"},
        RefusedVisual {"Rgb565In32Bits", VisualClass::TrueColor, {0xF800, 0x7E0, 0x1F}, 16, 32,
            "16-bit TrueColor, masks 0xf800/0x7e0/0x1f in 32-bit pixels"},
        RefusedVisual {"Rgb888OfDepth30", VisualClass::TrueColor, {0xFF0000, 0xFF00, 0xFF}, 30, 32,
            "30-bit TrueColor, masks 0xff0000/0xff00/0xff in 32-bit pixels"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
