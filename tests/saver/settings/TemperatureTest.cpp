/*
 * Pins the limits for a believable air temperature in both units, the conversion between the
 * units, and the rounding of a temperature to an int. The limits are tested as inclusive, with
 * values just beyond them refused.
 */
#include "saver/settings/Temperature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vesk {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

TEST(AirTemperature, IsFiniteAndWithinMinus150To100Celsius)
{
    // The same number is judged in each unit: 212 is too hot as Celsius but is the upper limit as
    // Fahrenheit, since 100 × 9 / 5 + 32 = 212.
    const struct {
        double degrees;
        bool celsius;
        bool fahrenheit;
    } rows[] = {
        {-150, true, true},
        {100, true, true},
        {-150.000001, false, true},
        {100.000001, false, true},
        {0, true, true},
        {-238, false, true},
        {212, false, true},
        {-238.000001, false, false},
        {212.000001, false, false},
        {-237.70000000001, false, true},
        {1e300, false, false},
        {-1e300, false, false},
        {infinity, false, false},
        {-infinity, false, false},
        {notANumber, false, false},
    };
    // NaN compares false with everything, so a check written as "below the lowest or above the
    // highest" would let it through.
    for (const auto& row : rows) {
        EXPECT_EQ(isAirTemperatureCelsius(row.degrees), row.celsius) << row.degrees;
        EXPECT_EQ(isAirTemperatureFahrenheit(row.degrees), row.fahrenheit) << row.degrees;
    }
}

TEST(AirTemperature, TheFahrenheitRangeIsTheCelsiusOneConverted)
{
    // Compared exactly, so the limits must convert without any rounding error in both directions.
    EXPECT_EQ(celsiusToFahrenheit(coldestAirCelsius), -238);
    EXPECT_EQ(celsiusToFahrenheit(hottestAirCelsius), 212);
    EXPECT_EQ(fahrenheitToCelsius(-238), coldestAirCelsius);
    EXPECT_EQ(fahrenheitToCelsius(212), hottestAirCelsius);
}

TEST(WholeDegrees, SaturatesBeyondIntsRangeAndReadsNaNAsZero)
{
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    // 2147483646.6 rounds to the highest int by itself, while 2147483647.5 would round to one more
    // and has to be clamped before the conversion, which is undefined for values out of int's
    // range.
    const std::pair<double, int> rows[] = {
        {1e300, highest},
        {-1e300, lowest},
        {infinity, highest},
        {-infinity, lowest},
        {notANumber, 0},
        {2147483646.6, highest},
        {2147483647.5, highest},
        {-2147483648.4, lowest},
        {-2147483648.5, lowest},
        {-2147483647.5, lowest},
        {2147483646.4, 2147483646},
    };
    for (const auto& [raw, shown] : rows)
        EXPECT_EQ(wholeDegrees(raw), shown) << raw;
}

}  // namespace
}  // namespace vesk
