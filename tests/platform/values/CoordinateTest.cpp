/*
 * Checks that a latitude and longitude pair is accepted up to and including ±90 and ±180 and
 * refused beyond.
 */
#include "platform/values/Coordinate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesk {
namespace {

TEST(CoordinateTest, ValidUpToTheBoundsIncluded)
{
    struct Row {
        double latitude;
        double longitude;
        bool valid;
    };
    // Comparisons with NaN are false, so a check that only looked for values outside the range
    // would let the NaN rows through.
    const Row rows[] = {
        {90, -180, true},
        {-90, 180, true},
        {59.9139, 10.7522, true},
        {90.0001, 0, false},
        {0, -180.0001, false},
        {NAN, 0, false},
        {0, NAN, false},
        {INFINITY, 0, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(isValidCoordinate(row.latitude, row.longitude), row.valid) << row.latitude << "," << row.longitude;
}

}  // namespace
}  // namespace vesk
