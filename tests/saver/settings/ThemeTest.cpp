/*
 * Pins the built-in themes, their order and the hex text of their colours, with alpha first, so
 * that a reordered list or a changed colour fails.
 */
#include "saver/settings/Theme.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(Theme, TheFiveThemesInOrderWithTheColoursTheyStore)
{
    struct Expected {
        const char* name;
        const char* bgColor;
        const char* fontColor;
    };
    const Expected expected[] = {
        {"Classic", "#FF000000", "#FFFFFFFF"},
        {"Amber", "#FF000000", "#FFFFA600"},
        {"Arctic", "#FF0A1628", "#FFA8D8EA"},
        {"Blood Moon", "#FF1A0000", "#FFFF2200"},
        {"Matrix", "#FF000A00", "#FF00FF41"},
    };
    const auto& themes = allThemes();
    // Must be an ASSERT: with more themes than rows, the loop would read past the end of expected.
    ASSERT_EQ(themes.size(), std::size(expected));
    for (std::size_t i = 0; i < themes.size(); ++i) {
        EXPECT_EQ(themes[i].name, expected[i].name);
        EXPECT_EQ(themes[i].bgColor.toHex(), expected[i].bgColor) << themes[i].name;
        EXPECT_EQ(themes[i].fontColor.toHex(), expected[i].fontColor) << themes[i].name;
    }
    // Both calls must return the same lasting list.
    EXPECT_EQ(&allThemes(), &themes);
}

}  // namespace
}  // namespace vesk
