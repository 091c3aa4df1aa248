/*
 * Finds a place by one web request, either from a typed city name or from the machine's internet
 * connection. Each method builds a URL, hands the request to `m_sender`, reads the body inside the
 * answer handler and passes the outcome on through `deliver`. A URL that cannot be built skips the
 * network but takes the same way out, so the caller sees no difference in timing rules.
 */
#include "saver/places/PlaceSearch.h"

#include "platform/http/ServiceEndpoints.h"
#include "platform/http/Url.h"
#include "saver/places/IpLocationAnswer.h"
#include "saver/places/NominatimPlace.h"
#include "saver/places/PlaceName.h"

namespace vesk {

namespace {

std::optional<GeocodeResult> bestHit(const HttpResult& result, const std::string& query)
{
    // The HTTP status is not looked at here, so an error page that arrived whole reaches the
    // decoder too.
    const auto places = RequestSender::hasUsableBody(result) ? NominatimPlace::decodeList(*result.body) : std::nullopt;
    if (!places || places->empty())
        return std::nullopt;
    const NominatimPlace& hit = places->front();
    const auto place = hit.coordinate();
    if (!place)
        return std::nullopt;
    return GeocodeResult {place->latitude, place->longitude, shortPlaceName(hit).value_or(query)};
}

}  // namespace

PlaceSearch::PlaceSearch(HttpClient& client, MainQueue& mainQueue)
    : m_sender(client, mainQueue)
{}

void PlaceSearch::geocode(const std::string& query, GeocodeCompletion completion)
{
    const auto url
        = Url::withQuery(ServiceEndpoints::nominatim() + "/search", {{"q", query}, {"format", "jsonv2"}, {"limit", "1"}});
    if (!url) {
        m_sender.deliver(completion, CitySearchAnswer {});
        return;
    }
    m_sender.sendWhileAlive(m_sender.request(url->text()), [this, query, completion](const HttpResult& result) {
        // The second value is true whenever a response came, even one without a hit, which sets
        // "nothing found" apart from "no answer".
        m_sender.deliver(completion, CitySearchAnswer {bestHit(result, query), result.response.has_value()});
    });
}

void PlaceSearch::approximatePlace(PlaceCompletion completion)
{
    const auto url = Url::parse(ServiceEndpoints::ipLocation() + "/?fields=latitude,longitude,city,region");
    if (!url) {
        // The type is spelled out because a bare `std::nullopt` would be deduced as
        // `std::nullopt_t` and clash with the completion's type.
        m_sender.deliver<std::optional<ApproximatePlace>>(completion, std::nullopt);
        return;
    }
    m_sender.sendWhileAlive(m_sender.request(url->text()), [this, completion](const HttpResult& result) {
        m_sender.deliver(
            completion, RequestSender::hasUsableBody(result) ? IpLocationAnswer::readPlace(*result.body) : std::nullopt);
    });
}

}  // namespace vesk
