#include "platform/qt/render/PixelFill.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

// Every count around the four pixels of a store, from every alignment: the pixels asked for
// change and the ones on either side do not.
TEST(PixelFillTest, SetsExactlyThePixelsAskedFor)
{
    constexpr QRgb before = 0xff102030;
    constexpr QRgb pixel = 0xffa0b0c0;
    for (int offset = 0; offset < 4; ++offset) {
        for (int count = 0; count <= 13; ++count) {
            std::vector<QRgb> row(24, before);
            fillPixels(row.data() + 1 + offset, count, pixel);
            for (int x = 0; x < int(row.size()); ++x) {
                const bool inside = x >= 1 + offset && x < 1 + offset + count;
                EXPECT_EQ(row[std::size_t(x)], inside ? pixel : before)
                    << "offset " << offset << ", count " << count << ", x " << x;
            }
        }
    }
}

}  // namespace
}  // namespace vesk
