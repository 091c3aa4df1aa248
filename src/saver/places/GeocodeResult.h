#pragma once

#include <string>

namespace vesk {

// The best hit of a city search.
struct GeocodeResult {
    double latitude = 0;      // degrees north, -90 to 90
    double longitude = 0;     // degrees east, -180 to 180
    std::string displayName;  // short name of the place, such as "Portland, Oregon"

    friend bool operator==(const GeocodeResult&, const GeocodeResult&) = default;
};

}  // namespace vesk
