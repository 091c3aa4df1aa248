/*
 * Checks both directions between a display mode and its stored text. Parsing also takes any of the
 * unknown texts tried here and falls back to the temperature mode instead of failing.
 */
#include "saver/settings/DisplayMode.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

struct ModeText {
    const char* name;
    const char* text;
    DisplayMode mode;
};

class DisplayModeText : public testing::TestWithParam<ModeText> {};

TEST_P(DisplayModeText, NamesItsMode)
{
    EXPECT_EQ(parseDisplayMode(GetParam().text), GetParam().mode);
}

// The match is exact: "Clock", " clock" and "dual monitor" differ from a known word by case or a
// space and give Temperature, as the empty text does. The lambda makes the row's name the test's
// name, so names must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Texts, DisplayModeText,
    testing::Values(ModeText {"temperature", "temperature", DisplayMode::Temperature},
        ModeText {"clock", "clock", DisplayMode::Clock}, ModeText {"alternating", "alternating", DisplayMode::Alternating},
        ModeText {"dualmonitor", "dualmonitor", DisplayMode::DualMonitor},
        ModeText {"unknownWordIsTemperature", "weather", DisplayMode::Temperature},
        ModeText {"emptyIsTemperature", "", DisplayMode::Temperature},
        ModeText {"otherCaseIsTemperature", "Clock", DisplayMode::Temperature},
        ModeText {"spacedIsTemperature", " clock", DisplayMode::Temperature},
        ModeText {"twoWordsIsTemperature", "dual monitor", DisplayMode::Temperature}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayMode, EveryModeReadsBackFromItsText)
{
    const std::pair<DisplayMode, std::string_view> rows[] = {
        {DisplayMode::Temperature, "temperature"},
        {DisplayMode::Clock, "clock"},
        {DisplayMode::Alternating, "alternating"},
        {DisplayMode::DualMonitor, "dualmonitor"},
    };
    // Comparing the text as well as the round trip catches a changed spelling, which would orphan
    // settings already stored.
    for (const auto& [mode, text] : rows) {
        EXPECT_EQ(displayModeText(mode), text);
        EXPECT_EQ(parseDisplayMode(displayModeText(mode)), mode) << text;
    }
}

}  // namespace
}  // namespace vesk
