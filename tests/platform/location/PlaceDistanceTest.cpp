#include "platform/location/PlaceDistance.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

constexpr Coordinate oslo {59.9139, 10.7522};

Coordinate northOf(const Coordinate& place, double kilometres)
{
    return {place.latitude + kilometres / 111, place.longitude};
}

TEST(SamePlace, IsWithin25Kilometres)
{
    EXPECT_TRUE(isSamePlace(oslo, northOf(oslo, 24)));
    EXPECT_FALSE(isSamePlace(oslo, northOf(oslo, 26)));
    // East-west distance shrinks with the cosine of the reference latitude (cos 60° = 0.5).
    EXPECT_TRUE(isSamePlace({60, 10}, {60, 10 + 48.0 / 111}));
    EXPECT_FALSE(isSamePlace({60, 10}, {60, 10 + 52.0 / 111}));
}

}  // namespace
}  // namespace vesk
