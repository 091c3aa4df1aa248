/*
 * Finds a position through the location service or, as a substitute, an IP lookup over HTTP, and
 * tells a weakly held delegate. `startLocating` picks the way from the authorization; the service
 * then calls back, and a fix or an error stops it. A valid position from either source goes
 * through `store` and `reportUpdate`. The user's setting, `m_ipLookupInFlight` and the stored
 * position together decide whether a lookup is sent.
 */
#include "saver/places/LocationManager.h"

#include "platform/http/ServiceEndpoints.h"
#include "platform/http/Url.h"
#include "saver/places/IpLocationAnswer.h"

namespace vesk {

LocationManager::LocationManager(std::unique_ptr<LocationService> service, HttpClient& client, MainQueue& mainQueue)
    : m_service(std::move(service))
    , m_client(client)
    , m_mainQueue(mainQueue)
{
    m_service->setDelegate(this);
    m_service->setDesiredAccuracy(desiredAccuracyMetres);
}

LocationError LocationManager::ipLookupFailedError()
{
    return {"app.vesk.location", 1, "IP location lookup failed"};
}

bool LocationManager::isRefused(LocationService::Authorization authorization)
{
    return authorization == LocationService::Authorization::Restricted || authorization == LocationService::Authorization::Denied;
}

void LocationManager::startLocating()
{
    const auto authorization = m_service->authorizationStatus();
    if (isRefused(authorization)) {
        fallBackToIpLocationIfEnabled();
    } else if (authorization == LocationService::Authorization::NotDetermined) {
        m_service->requestWhenInUseAuthorization();
        m_service->startUpdatingLocation();
        // The lookup runs beside the authorization request, so a position can arrive before the
        // user has answered; a later fix replaces it.
        fallBackToIpLocationIfEnabled();
    } else {
        m_service->startUpdatingLocation();
    }
}

void LocationManager::fallBackToIpLocationIfEnabled()
{
    // `m_latitude` stands for the whole position, as `store` sets both halves together.
    if (!m_useIpFallback || m_ipLookupInFlight || m_latitude)
        return;
    m_ipLookupInFlight = true;
    const auto url = Url::parse(ServiceEndpoints::ipLocation() + "/?fields=latitude,longitude");
    if (!url) {
        // A flag left set here would block all later lookups, since no answer will come to clear
        // it.
        m_ipLookupInFlight = false;
        return;
    }
    // A plain request: no product identity, the client's default time-out and cache policy.
    HttpRequest request;
    request.url = url->text();
    m_client.send(std::move(request), [this, watch = m_lifetime.watch()](HttpResult result) {
        // The first check covers reaching `m_mainQueue` through `this`, the second a manager that
        // ended while the task was queued.
        watch.whileAlive([&] {
            m_mainQueue.async([this, watch, body = std::move(result.body)] {
                if (watch.alive())
                    handleIpAnswer(body);
            });
        });
    });
}

void LocationManager::handleIpAnswer(const std::optional<std::string>& body)
{
    // Cleared before the delegate is told, so that a delegate which starts locating again on
    // failure can trigger a new lookup.
    m_ipLookupInFlight = false;
    const auto position = body ? IpLocationAnswer::readCoordinate(*body) : std::nullopt;
    if (!position) {
        reportFailure(ipLookupFailedError());
        return;
    }
    store(*position);
    reportUpdate();
}

void LocationManager::locationManagerDidChangeAuthorization()
{
    const auto authorization = m_service->authorizationStatus();
    // While the user has not decided, neither branch runs and the service is left as it is.
    if (isRefused(authorization)) {
        m_service->stopUpdatingLocation();
        fallBackToIpLocationIfEnabled();
    } else if (authorization != LocationService::Authorization::NotDetermined) {
        m_service->startUpdatingLocation();
    }
}

void LocationManager::locationManagerDidUpdateLocations(const std::vector<Coordinate>& locations)
{
    if (locations.empty())
        return;
    const Coordinate fix = locations.back();
    // One fix per start: the service is stopped before the range check, so an invalid fix also
    // ends the updating, and nothing is stored or reported.
    m_service->stopUpdatingLocation();
    if (!isValidCoordinate(fix.latitude, fix.longitude))
        return;
    store(fix);
    reportUpdate();
}

void LocationManager::locationManagerDidFailWithError(const LocationError& error)
{
    m_service->stopUpdatingLocation();
    if (m_useIpFallback) {
        // The service's own error is dropped here: with a position already known nothing is sent,
        // and a lookup that is sent reports its own outcome.
        fallBackToIpLocationIfEnabled();
        return;
    }
    reportFailure(error);
}

void LocationManager::store(const Coordinate& position)
{
    m_latitude = position.latitude;
    m_longitude = position.longitude;
}

void LocationManager::reportUpdate() const
{
    if (const auto delegate = m_delegate.lock())
        delegate->locationManagerDidUpdate();
}

void LocationManager::reportFailure(const LocationError& error) const
{
    if (const auto delegate = m_delegate.lock())
        delegate->locationManagerDidFail(error);
}

}  // namespace vesk
