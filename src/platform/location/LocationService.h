#pragma once

#include "platform/location/LocationServiceDelegate.h"

namespace vesk {

// The platform's location service: authorisation states, the when-in-use request, and fixes
// delivered to a delegate while updates run. It is created, used and reports on the main thread.
class LocationService {
public:
    enum class Authorization {
        NotDetermined = 0,
        Restricted = 1,
        Denied = 2,
        AuthorizedAlways = 3,
        AuthorizedWhenInUse = 4,
    };

    virtual ~LocationService() = default;

    // The delegate is not owned and must outlive the service, or be replaced first.
    virtual void setDelegate(LocationServiceDelegate* delegate) = 0;
    virtual void setDesiredAccuracy(double metres) = 0;
    [[nodiscard]] virtual Authorization authorizationStatus() const = 0;
    virtual void requestWhenInUseAuthorization() = 0;
    virtual void startUpdatingLocation() = 0;
    virtual void stopUpdatingLocation() = 0;
};

}  // namespace vesk
