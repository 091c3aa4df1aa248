/*
 * Feeds keyed archives of colours to the reader and compares the result as a hex string, alpha
 * first. Well-formed archives come from a helper that takes a component key and its text. Damaged
 * or oversized ones run through a parameterised suite, where each must give no colour instead of a
 * crash, a hang or a wrong value. The size limit is tried from both sides, with padding that
 * leaves the colour itself valid.
 */
#include "platform/plist/KeyedArchiveColor.h"

#include "support/ArchivedColor.h"
#include "support/HostilePlists.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vesk {
namespace {

TEST(KeyedArchiveColor, ReadsRgbWhiteAndComponents)
{
    // Components scale to 0–255 and round: alpha 0.25 gives 63.75, so 40, and green 0.5 gives
    // 127.5, so 80. The alpha is last in the archive but first in the hex text.
    EXPECT_EQ(colorFromKeyedArchive(test::archivedColor("NSRGB", "1 0.5 0 0.25", 1))->toHex(), "#40FF8000");
    // With no fourth component the colour is opaque.
    EXPECT_EQ(colorFromKeyedArchive(test::archivedColor("NSRGB", "0 0 1", 2))->toHex(), "#FF0000FF");
    EXPECT_EQ(colorFromKeyedArchive(test::archivedColor("NSWhite", "0.5", 3))->toHex(), "#FF808080");
    EXPECT_EQ(colorFromKeyedArchive(test::archivedColor("NSComponents", "0.2 0.4 0.6 1", 1))->toHex(), "#FF336699");
}

TEST(KeyedArchiveColor, RejectsWhatIsNoColourArchive)
{
    // The components are valid here; only the class name is not that of a colour.
    EXPECT_FALSE(colorFromKeyedArchive(test::archivedColor("NSRGB", "1 0 0", 1, "NSString")));
    EXPECT_FALSE(colorFromKeyedArchive(Data {'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2, 3}));
    EXPECT_FALSE(colorFromKeyedArchive(Data {}));
}

// Turns two hex digits at a time into one byte, so "1a" becomes 26. An odd last digit is dropped,
// and std::stoi throws if a pair does not start with a hex digit.
Data fromHex(const std::string& hex)
{
    Data bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

struct HostileArchive {
    const char* name;
    // A function, so the bytes are built when the test runs and not when the suite is registered.
    std::function<Data()> archive;
};

class HostileArchiveTest : public testing::TestWithParam<HostileArchive> {};

TEST_P(HostileArchiveTest, IsNoColour)
{
    EXPECT_EQ(colorFromKeyedArchive(GetParam().archive()), std::nullopt);
}

// The names become part of the test names, so they must be unique and hold only letters and
// digits. The number cases matter because text such as "nan" or "inf" can convert to a double that
// has no place in a colour, and 1e999 is beyond the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(Archives, HostileArchiveTest,
    testing::Values(
        // A UTF-16 text holding U+0000, which made libplist abort the saver at every start.
        HostileArchive {"TextHoldingNul",
            [] {
                return fromHex("62706c6973743030d10102592461726368697665726200e90000080b15000000000000010100000000000000030000000"
                               "000000000000000000000001a");
            }},
        // A "$top" that is an array with one member, where a dictionary was read by its keys.
        HostileArchive {"TopIsAnArray",
            [] {
                return fromHex("62706c6973743030d401020304050615185924617263686976657258246f626a656374735424746f70582476657273696"
                               "f6e5f100f4e534b657965644172636869766572a307080f55246e756c6cd3090a0b0c0d0e5624636c6173735c4e53436f"
                               "6c6f725370616365574e5357686974658002100344302eb500d2101112135824636c61737365735a24636c6173736f616"
                               "d65a21314574e53436f6c6f72584e534f626a656374d1161754726f6f74800112000186a008111b24293244484e555c69"
                               "7173757a7f9eaaa7889396afb100000000000001010000000000000019000000000000000000000000000000b6");
            }},
        HostileArchive {"NotANumber", [] { return test::archivedColor("NSRGB", "nan 0 0", 1); }},
        HostileArchive {"Infinite", [] { return test::archivedColor("NSRGB", "1 inf 0 1", 1); }},
        HostileArchive {"MinusInfiniteWhite", [] { return test::archivedColor("NSWhite", "-infinity", 3); }},
        HostileArchive {"BeyondADouble", [] { return test::archivedColor("NSComponents", "0 0 1e999 1", 1); }},
        HostileArchive {"SharedReferencesExpandingToBillions", [] { return test::HostilePlists::sharedReferenceBomb(26); }},
        HostileArchive {"Nested100000Deep", [] { return test::HostilePlists::nestedBinaryArrays(100'000); }},
        HostileArchive {
            "XmlNested100000Deep", [] { return test::HostilePlists::bytesOf(test::HostilePlists::nestedXmlArrays(100'000)); }},
        // A real colour, but far larger than any colour archive.
        HostileArchive {
            "LargerThan64KiB", [] { return test::archivedColor("NSRGB", ("1 0 0 1" + std::string(70'000, ' ')).c_str(), 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyedArchiveColor, AnArchiveJustUnder64KiBIsStillRead)
{
    // Seven characters and 60,000 spaces stay below 65,536 bytes, while the 70,000 spaces of the
    // refused case do not. Trailing spaces do not disturb the reading of the components.
    EXPECT_EQ(colorFromKeyedArchive(test::archivedColor("NSRGB", ("1 0 0 1" + std::string(60'000, ' ')).c_str(), 1))->toHex(),
        "#FFFF0000");
}

}  // namespace
}  // namespace vesk
