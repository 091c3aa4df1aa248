/*
 * Compares squared kilometres, so no square root is needed. Swapping the arguments can change the
 * result, as only the reference's latitude sets the longitude scale.
 */
#include "platform/location/PlaceDistance.h"

#include <cmath>
#include <numbers>

namespace vesk {

namespace {
constexpr double kilometresPerDegree = 111;
constexpr double samePlaceRadiusSquared = 625;  // km², 25 km
}  // namespace

double squaredDistanceKm(const Coordinate& reference, const Coordinate& other)
{
    const double dy = (reference.latitude - other.latitude) * kilometresPerDegree;
    // At latitude 60 a degree of longitude counts 55.5 km.
    const double dx
        = (reference.longitude - other.longitude) * kilometresPerDegree * std::cos(reference.latitude * std::numbers::pi / 180);
    return dx * dx + dy * dy;
}

bool isSamePlace(const Coordinate& reference, const Coordinate& other)
{
    return squaredDistanceKm(reference, other) <= samePlaceRadiusSquared;
}

}  // namespace vesk
