#pragma once

#include "platform/location/LocationService.h"

namespace vesk::test {

// A location service whose authorisation state a test sets and whose callbacks a test fires
// through delegate(); the counters say what its client asked of it.
class FakeLocationService final : public LocationService {
public:
    void setDelegate(LocationServiceDelegate* newDelegate) override { m_delegate = newDelegate; }
    void setDesiredAccuracy(double metres) override { desiredAccuracy = metres; }
    [[nodiscard]] Authorization authorizationStatus() const override { return authorization; }
    void requestWhenInUseAuthorization() override { ++authorizationRequests; }
    void startUpdatingLocation() override { ++starts; }
    void stopUpdatingLocation() override { ++stops; }

    [[nodiscard]] LocationServiceDelegate& delegate() const { return *m_delegate; }

    Authorization authorization = Authorization::NotDetermined;
    int authorizationRequests = 0;
    int starts = 0;
    int stops = 0;
    double desiredAccuracy = -1;  // metres; -1 until set

private:
    LocationServiceDelegate* m_delegate = nullptr;
};

}  // namespace vesk::test
