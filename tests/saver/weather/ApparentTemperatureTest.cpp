/*
 * Pins apparentTemperature to three worked results, one of them below freezing, each within half a
 * unit of the third decimal.
 */
#include "saver/weather/ApparentTemperature.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(ApparentTemperature, MatchesTheWorkedValues)
{
    EXPECT_NEAR(apparentTemperature(20, 50, 5), 16.348, 0.0005);
    EXPECT_NEAR(apparentTemperature(0, 100, 0), -1.985, 0.0005);
    EXPECT_NEAR(apparentTemperature(-10, 70, 10), -20.339, 0.0005);
}

}  // namespace
}  // namespace vesk
