/*
 * Checks that colours survive the trip between hex text and channel values, and that two colours
 * mix by a fraction. One parameterized test runs a table of texts, where an empty expected value
 * means the text must be refused. The toHex tests pin the digit order and rounding, and the round
 * trip feeds fromHex's result back into toHex.
 */
#include "platform/values/Color.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

struct HexCase {
    const char* name;
    const char* text;
    std::optional<Color> expected;
};

class FromHex : public testing::TestWithParam<HexCase> {};

TEST_P(FromHex, ReadsOnlySixOrEightDigits)
{
    const auto& row = GetParam();
    const auto color = Color::fromHex(row.text);
    // An assertion rather than an expectation: a mismatch ends the test here, so the reads of
    // row.expected below never touch an empty optional.
    ASSERT_EQ(color.has_value(), row.expected.has_value());
    if (color) {
        EXPECT_DOUBLE_EQ(color->red, row.expected->red);
        EXPECT_DOUBLE_EQ(color->green, row.expected->green);
        EXPECT_DOUBLE_EQ(color->blue, row.expected->blue);
        EXPECT_DOUBLE_EQ(color->alpha, row.expected->alpha);
    }
}

INSTANTIATE_TEST_SUITE_P(Colors, FromHex,
    testing::Values(HexCase {"EightDigitsAlphaFirst", "#80FF0000", Color {1, 0, 0, 128 / 255.0}},
        HexCase {"SixDigitsWithSpacesAreOpaque", " FF0000 ", Color {1, 0, 0, 1}},
        HexCase {"LowerCase", "#ff00ff00", Color {0, 1, 0, 1}},
        HexCase {"TrailingNewline", "#FF102030\n", Color {0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0, 1}},
        HexCase {"ThreeDigits", "#F00", std::nullopt}, HexCase {"SevenDigits", "#FF00000", std::nullopt},
        HexCase {"NotHex", "#GG000000", std::nullopt}, HexCase {"TwoHashes", "##FF0000", std::nullopt},
        HexCase {"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToHex, WritesAlphaFirstInUpperCase)
{
    EXPECT_EQ(Color::white().toHex(), "#FFFFFFFF");
    EXPECT_EQ((Color {1, 0, 0, 1}).toHex(), "#FFFF0000");
    // 0.5 × 255 is 127.5, which has to round up to 128 (0x80); cutting it off would give 7F.
    EXPECT_EQ((Color {0.5, 0.5, 0.5, 0.5}).toHex(), "#80808080");
    EXPECT_EQ((Color {0x12 / 255.0, 0xAB / 255.0, 0xCD / 255.0, 0x34 / 255.0}).toHex(), "#3412ABCD");
}

TEST(ToHex, RoundTripsThroughFromHex)
{
    for (const char* text : {"#00000000", "#FF123456", "#7FFEDCBA"})
        EXPECT_EQ(Color::fromHex(text)->toHex(), text);
}

TEST(Blended, MovesByFraction)
{
    // Each channel moves a quarter of the way: green 0 + 0.25 × 0.5 = 0.125, alpha 1 − 0.25 × 1 =
    // 0.75.
    const Color mid = Color::black().blended(0.25, Color {1, 0.5, 0, 0});
    EXPECT_DOUBLE_EQ(mid.red, 0.25);
    EXPECT_DOUBLE_EQ(mid.green, 0.125);
    EXPECT_DOUBLE_EQ(mid.blue, 0);
    EXPECT_DOUBLE_EQ(mid.alpha, 0.75);
    EXPECT_EQ(Color::black().blended(1, Color::white()), Color::white());
}

}  // namespace
}  // namespace vesk
