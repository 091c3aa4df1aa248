#pragma once

#include "platform/location/LocationError.h"

namespace vesk {

// The receiver of a LocationManager's reports, held weakly by the manager.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;

    // A new position is stored; read it from the manager.
    virtual void locationManagerDidUpdate() = 0;
    // Locating failed and no IP lookup takes over.
    virtual void locationManagerDidFail(const LocationError& error) = 0;
};

}  // namespace vesk
