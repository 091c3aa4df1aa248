#pragma once

#include "platform/runtime/MainQueue.h"
#include "platform/http/HttpClient.h"
#include "saver/places/LocationManagerDelegate.h"
#include "platform/location/LocationService.h"
#include "platform/runtime/OwnerLifetime.h"

#include <memory>
#include <optional>
#include <string>

namespace vesk {

// The machine's position: one fix at a time from the location service, asking for
// authorisation when needed, and, when the user allows it, the IP-geolocation service to fill
// the gap when the service is refused or fails. Runs on the main thread; the IP answer is
// handed to the main thread before it touches the manager, and is dropped once the manager ends.
//
// The client and queue are borrowed and must outlive the manager.
class LocationManager final : public LocationServiceDelegate {
public:
    static constexpr double desiredAccuracyMetres = 1000;

    LocationManager(std::unique_ptr<LocationService> service, HttpClient& client, MainQueue& mainQueue);
    // Answers under way borrow the service and the position.
    ~LocationManager() override { m_lifetime.end(); }
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    [[nodiscard]] bool useIpFallback() const { return m_useIpFallback; }
    void setUseIpFallback(bool use) { m_useIpFallback = use; }

    // The last known position, from a fix or the IP lookup; once known it is only ever replaced.
    [[nodiscard]] std::optional<double> latitude() const { return m_latitude; }
    [[nodiscard]] std::optional<double> longitude() const { return m_longitude; }
    [[nodiscard]] bool ipLookupInFlight() const { return m_ipLookupInFlight; }

    void startLocating();
    // Asks the IP service, unless the fallback is off, a lookup is under way or a position is known.
    void fallBackToIpLocationIfEnabled();

    // The error a failed IP lookup reports.
    [[nodiscard]] static LocationError ipLookupFailedError();

    void locationManagerDidChangeAuthorization() override;
    void locationManagerDidUpdateLocations(const std::vector<Coordinate>& locations) override;
    void locationManagerDidFailWithError(const LocationError& error) override;

private:
    [[nodiscard]] static bool isRefused(LocationService::Authorization authorization);
    void handleIpAnswer(const std::optional<std::string>& body);
    void store(const Coordinate& position);
    void reportUpdate() const;
    void reportFailure(const LocationError& error) const;

    std::weak_ptr<LocationManagerDelegate> m_delegate;
    bool m_useIpFallback = false;
    std::unique_ptr<LocationService> m_service;
    HttpClient& m_client;
    MainQueue& m_mainQueue;
    std::optional<double> m_latitude;   // degrees north
    std::optional<double> m_longitude;  // degrees east
    bool m_ipLookupInFlight = false;
    OwnerLifetime m_lifetime;
};

}  // namespace vesk
