#pragma once

namespace vesk {

struct Coordinate {
    double latitude = 0;   // degrees north
    double longitude = 0;  // degrees east

    friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

// Whether the pair names a place on Earth: |latitude| <= 90 and |longitude| <= 180, bounds
// included; NaN never does.
[[nodiscard]] constexpr bool isValidCoordinate(double latitude, double longitude)
{
    return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

}  // namespace vesk
