/*
 * Checks that colorFromKeyedArchive turns an archived colour into the right hex text, and gives
 * nothing for data that holds no colour.
 */
#include "platform/KeyedArchiveColor.h"

#include "support/ArchivedColor.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(KeyedArchiveColor, ReadsRgbWhiteAndComponents)
{
    // toHex puts alpha first: the trailing 0.25 becomes 0.25 * 255 = 63.75, rounded to 0x40, and
    // 0.5 becomes 0x80. Without a fourth number alpha is FF.
    EXPECT_EQ(colorFromKeyedArchive(test::archivedColor("NSRGB", "1 0.5 0 0.25", 1))->toHex(), "#40FF8000");
    EXPECT_EQ(colorFromKeyedArchive(test::archivedColor("NSRGB", "0 0 1", 2))->toHex(), "#FF0000FF");
    EXPECT_EQ(colorFromKeyedArchive(test::archivedColor("NSWhite", "0.5", 3))->toHex(), "#FF808080");
    EXPECT_EQ(colorFromKeyedArchive(test::archivedColor("NSComponents", "0.2 0.4 0.6 1", 1))->toHex(), "#FF336699");
}

TEST(KeyedArchiveColor, RejectsWhatIsNoColourArchive)
{
    EXPECT_FALSE(colorFromKeyedArchive(test::archivedColor("NSRGB", "1 0 0", 1, "NSString")));
    EXPECT_FALSE(colorFromKeyedArchive(Data {'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2, 3}));
    EXPECT_FALSE(colorFromKeyedArchive(Data {}));
}

}  // namespace
}  // namespace vesk
