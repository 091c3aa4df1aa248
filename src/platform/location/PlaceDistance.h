#pragma once

#include "platform/values/Coordinate.h"

namespace vesk {

// Squared distance in km² on the flat approximation used for "same place" decisions; the
// longitude difference is scaled by the cosine of the reference's latitude.
[[nodiscard]] double squaredDistanceKm(const Coordinate& reference, const Coordinate& other);

// Two coordinates within 25 km of each other count as the same place.
[[nodiscard]] bool isSamePlace(const Coordinate& reference, const Coordinate& other);

}  // namespace vesk
