#pragma once

#include "platform/runtime/MainQueue.h"
#include "platform/http/HttpClient.h"
#include "saver/places/ApproximatePlace.h"
#include "saver/places/CitySearchAnswer.h"
#include "saver/places/GeocodeResult.h"
#include "saver/requests/RequestSender.h"

#include <functional>
#include <optional>
#include <string>

namespace vesk {

// The saver's place requests: city search and the approximate place of the internet
// connection. Both name the product and keep no request policy. Answers are read on the HTTP
// client's worker thread; every completion is queued onto the main queue and runs exactly once,
// always after the call returned, and never once the search has ended.
//
// The client and queue are borrowed and must outlive the search.
class PlaceSearch {
public:
    using GeocodeCompletion = std::function<void(CitySearchAnswer)>;
    using PlaceCompletion = std::function<void(std::optional<ApproximatePlace>)>;

    PlaceSearch(HttpClient& client, MainQueue& mainQueue);

    // The best Nominatim hit for `query`, named by `shortPlaceName`, or by `query` itself.
    void geocode(const std::string& query, GeocodeCompletion completion);

    // The IP-geolocation service's idea of where this machine is, or none.
    void approximatePlace(PlaceCompletion completion);

private:
    RequestSender m_sender;
};

}  // namespace vesk
