#pragma once

#include "platform/values/Coordinate.h"
#include "platform/location/LocationError.h"

#include <vector>

namespace vesk {

// The receiver of a location service's callbacks, which arrive on the main thread.
class LocationServiceDelegate {
public:
    virtual ~LocationServiceDelegate() = default;

    // The service's authorisation state changed; read it from the service.
    virtual void locationManagerDidChangeAuthorization() = 0;
    // One or more fixes, the newest last.
    virtual void locationManagerDidUpdateLocations(const std::vector<Coordinate>& locations) = 0;
    virtual void locationManagerDidFailWithError(const LocationError& error) = 0;
};

}  // namespace vesk
