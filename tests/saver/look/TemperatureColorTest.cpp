/*
 * Checks the colour for a temperature in Fahrenheit: blended between stops, held constant beyond
 * both ends, and opaque throughout the table.
 */
#include "saver/look/TemperatureColor.h"

#include "saver/settings/Temperature.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesk {
namespace {

struct ColorCase {
    const char* name;
    double fahrenheit;
    Color expected;
};

class TemperatureColorTest : public testing::TestWithParam<ColorCase> {};

TEST_P(TemperatureColorTest, FollowsTheScale)
{
    const Color color = temperatureColor(GetParam().fahrenheit);
    EXPECT_NEAR(color.red, GetParam().expected.red, 1e-9);
    EXPECT_NEAR(color.green, GetParam().expected.green, 1e-9);
    EXPECT_NEAR(color.blue, GetParam().expected.blue, 1e-9);
    EXPECT_EQ(color.alpha, 1);
}

INSTANTIATE_TEST_SUITE_P(Stops, TemperatureColorTest,
    testing::Values(ColorCase {"FarBelowZero", -40, {0, 0, 0.6, 1}}, ColorCase {"Zero", 0, {0, 0, 0.6, 1}},
        ColorCase {"Sixteen", 16, {0, 0.5, 0.8, 1}}, ColorCase {"Freezing", 32, {0, 1, 1, 1}},
        ColorCase {"FortyThreeAndAHalf", 43.5, {0.5, 1, 1, 1}}, ColorCase {"FiftyFive", 55, {1, 1, 1, 1}},
        ColorCase {"SixtySevenAndAHalf", 67.5, {1, 0.8, 0.5, 1}},
        ColorCase {"TwentyFiveCelsius", celsiusToFahrenheit(25.0), {1, 0.648, 0.12, 1}},
        ColorCase {"HundredTwoAndAHalf", 102.5, {0.8, 0, 0, 1}}, ColorCase {"HundredTen", 110, {0.6, 0, 0, 1}},
        ColorCase {"FarAbove", 140, {0.6, 0, 0, 1}}),
    [](const testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

TEST(TemperatureColor, NotANumberIsWhite)
{
    // NaN compares false with every number, so it has no place on the scale and needs a result of
    // its own.
    EXPECT_EQ(temperatureColor(std::nan("")), Color::white());
}

}  // namespace
}  // namespace vesk
