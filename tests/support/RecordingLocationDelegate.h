/*
 * Counts update reports and copies each error into a list in order of arrival, for a test to read
 * directly.
 */
#pragma once

#include "saver/places/LocationManagerDelegate.h"

#include <vector>

namespace vesk::test {

// Keeps what a location manager reports.
class RecordingLocationDelegate final : public LocationManagerDelegate {
public:
    void locationManagerDidUpdate() override { ++updates; }
    void locationManagerDidFail(const LocationError& error) override { failures.push_back(error); }

    int updates = 0;
    std::vector<LocationError> failures;
};

}  // namespace vesk::test
