#pragma once

#include "saver/places/GeocodeResult.h"

#include <optional>

namespace vesk {

// What a city search came back with: the place found, or none, and whether the service answered
// at all, so that an offline user is not told that a real city does not exist.
struct CitySearchAnswer {
    std::optional<GeocodeResult> place;
    bool serviceReached = true;  // false: no answer came (refused, timed out, TLS failed)
};

}  // namespace vesk
