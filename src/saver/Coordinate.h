#pragma once

namespace vesk {

struct Coordinate {
    double latitude = 0;   // degrees north
    double longitude = 0;  // degrees east

    friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

// Squared distance in km² on the flat approximation used for "same place" decisions; the
// longitude difference is scaled by the cosine of the reference's latitude.
[[nodiscard]] double squaredDistanceKm(const Coordinate& reference, const Coordinate& other);

// Two coordinates within 25 km of each other count as the same place.
[[nodiscard]] bool isSamePlace(const Coordinate& reference, const Coordinate& other);

}  // namespace vesk
