/*
 * Fetches the temperature, a city's coordinates and a rough location from web services, and turns
 * each answer into an outcome or an optional result. A call builds a URL, may ask RequestPolicy
 * whether a new request is due, and sends through sendWhileAlive; the handler judges the answer
 * and passes the result to deliver, which queues the completion. For temperatures a failed MET
 * Norway outcome leads on to the NWS, whose points answer names the forecast to fetch next.
 * Forecast answers are judged in the order 304, refusal, body, booking. The URL text is the key
 * for what the policy store remembers.
 */
#include "saver/weather/WeatherFetcher.h"

#include "platform/Coordinate.h"
#include "platform/DecimalNumber.h"
#include "platform/http/ServiceEndpoints.h"
#include "platform/http/Url.h"
#include "saver/weather/ApparentTemperature.h"
#include "saver/places/IpLocationAnswer.h"
#include "saver/weather/MetNoForecast.h"
#include "saver/weather/NWSForecast.h"
#include "saver/weather/NWSPoints.h"
#include "saver/weather/RequestPolicy.h"
#include "saver/settings/Temperature.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace vesk {

namespace {

constexpr const char* metNoPath = "/weatherapi/locationforecast/2.0/compact";

// Four decimals, halves away from zero, written as the shortest text that reads back as the
// same double, with a fractional digit and no exponent: 59.9139, 10.0, -0.0.
std::string forecastCoordinate(double degrees)
{
    // 59.91386 becomes 599138.6, rounds to 599139 and ends as 59.9139. Nearby positions thus share
    // one URL text, and with it one entry in the request policy.
    const double reduced = std::round(degrees * 10000) / 10000;
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, reduced, std::chars_format::fixed);
    std::string result(text, written.ptr);
    // Fixed notation writes whole numbers without a point: 10.00004 rounds to 10 and is written
    // "10", so ".0" is added. Infinity and NaN keep their bare text.
    if (std::isfinite(reduced) && result.find('.') == std::string::npos)
        result += ".0";
    return result;
}

// Without a response, as after a failed connection, the status is empty, which compares unequal to
// every code.
std::optional<int> statusOf(const HttpResult& result)
{
    return result.response ? std::optional(result.response->status) : std::nullopt;
}

bool isRefusal(std::optional<int> status)
{
    return status == 429 || status == 503;
}

// A body that came with a transport error may be cut short, so it does not count.
bool hasUsableBody(const HttpResult& result)
{
    return result.body && !result.transportError;
}

// The result holds at least one part: text without the separator comes back whole, and empty text
// gives one empty part. Callers may therefore use front() unchecked.
std::vector<std::string> splitAtCommaSpace(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(", ", start)) != std::string::npos; start = found + 2)
        parts.push_back(text.substr(start, found - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::string upperCase(std::string text)
{
    // The parameter is unsigned char because toupper is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

WeatherFetcher::WeatherFetcher(HttpClient& client, MainQueue& mainQueue, SettingsSuite& policyStore, const Clock& clock)
    : m_client(client)
    , m_mainQueue(mainQueue)
    , m_policyStore(policyStore)
    , m_clock(clock)
{
}

const std::string& WeatherFetcher::version()
{
    // A local static is initialised once even when threads race for it. That matters because
    // request() is also called on the worker thread, from handlePointsAnswer.
    static const std::string text = versionOf(Bundle::ofRunningExecutable());
    return text;
}

// A missing bundle and a bundle without the key both end as "1".
std::string WeatherFetcher::versionOf(const std::optional<Bundle>& bundle)
{
    const auto shortVersion = bundle ? bundle->infoString("CFBundleShortVersionString") : std::nullopt;
    return shortVersion.value_or("1");
}

const std::string& WeatherFetcher::userAgent()
{
    // Built at the first call and kept, so later changes to the contact endpoints do not show in
    // it.
    static const std::string text = "vesk-screensaver/" + version() + " (" + ServiceEndpoints::contactURL() + "; "
        + ServiceEndpoints::supportEmail() + ")";
    return text;
}

HttpRequest WeatherFetcher::request(const std::string& url, bool conditional) const
{
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = requestTimeoutSeconds;
    request.headers.emplace_back("User-Agent", userAgent());
    // Freshness is decided by RequestPolicy, so a local cache must not answer in the server's
    // place.
    request.cachePolicy = HttpRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    if (conditional) {
        // Without a recorded Last-Modified text the request goes out unconditionally and brings a
        // full body.
        if (const auto modified = RequestPolicy::lastModified(m_policyStore, url))
            request.headers.emplace_back("If-Modified-Since", *modified);
    }
    return request;
}

bool WeatherFetcher::isInsideNWSArea(double latitude, double longitude)
{
    return latitude >= 17.0 && latitude <= 72.0 && longitude >= -180.0 && longitude <= -65.0;
}

void WeatherFetcher::sendWhileAlive(HttpRequest request, AnswerHandler handler)
{
    // Handlers capture the fetcher's `this`, so the whole call runs under the watch. The client
    // may still hold this closure after the fetcher has ended; the answer is then dropped.
    m_client.send(std::move(request), [watch = m_lifetime.watch(), handler = std::move(handler)](HttpResult result) {
        watch.whileAlive([&] { handler(result); });
    });
}

template <typename Value>
void WeatherFetcher::deliver(const std::function<void(Value)>& completion, Value value) const
{
    // Life is checked a second time here, since the fetcher can end between queueing and running.
    // Completions such as the one in fetchTemperature use `this` and depend on it.
    m_mainQueue.async([watch = m_lifetime.watch(), completion, value = std::move(value)] {
        if (watch.alive())
            completion(value);
    });
}

void WeatherFetcher::recordAnswer(const HttpResult& result, const std::string& url)
{
    if (result.response)
        RequestPolicy::record(m_policyStore, *result.response, url, m_clock.now());
}

// Returns nothing when the answer is no refusal, which tells the caller to go on judging. For 429
// and 503 it books a backoff first; "unchanged" then keeps the shown temperature, while "failed"
// lets fetchTemperature try the NWS.
std::optional<Outcome> WeatherFetcher::judgeRefusal(const HttpResult& result, const std::string& url, bool allowUnchanged)
{
    if (!isRefusal(statusOf(result)))
        return std::nullopt;
    RequestPolicy::backOff(m_policyStore, url, m_clock.now());
    return allowUnchanged ? Outcome::unchanged() : Outcome::failed();
}

void WeatherFetcher::fetchTemperature(double latitude, double longitude, bool useFahrenheit, bool useFeelsLike,
    bool allowUnchanged, OutcomeCompletion completion)
{
    // Continuations run on the main queue, and only while the fetcher lives.
    fetchFromMetNo(latitude, longitude, useFahrenheit, useFeelsLike, allowUnchanged,
        [this, latitude, longitude, useFahrenheit, allowUnchanged, completion](Outcome outcome) {
            // "Unchanged" counts as an answer too: a held-back request, a 304 or a refusal with a
            // temperature already shown does not lead to the NWS.
            if (outcome.kind() != Outcome::Kind::Failed) {
                completion(outcome);
                return;
            }
            // The feels-like wish is not passed on, because the NWS path delivers the air
            // temperature.
            fetchFromNWS(latitude, longitude, useFahrenheit, allowUnchanged, completion);
        });
}

void WeatherFetcher::fetchFromMetNo(double latitude, double longitude, bool useFahrenheit, bool useFeelsLike,
    bool allowUnchanged, OutcomeCompletion completion)
{
    const auto url = Url::parse(ServiceEndpoints::metNorway() + metNoPath + "?lat=" + forecastCoordinate(latitude)
        + "&lon=" + forecastCoordinate(longitude));
    if (!url) {
        deliver(completion, Outcome::failed());
        return;
    }
    // The policy is asked only if the caller can live with "unchanged"; a caller that shows
    // nothing yet needs a value, so its request goes out.
    if (allowUnchanged && !RequestPolicy::mayRequest(m_policyStore, url->text(), m_clock.now())) {
        deliver(completion, Outcome::unchanged());
        return;
    }
    const ForecastRequest how {useFahrenheit, useFeelsLike, allowUnchanged};
    // The request is conditional only under allowUnchanged: a 304 has no body, so it helps only a
    // caller that already has a temperature.
    sendWhileAlive(request(url->text(), allowUnchanged), [this, url = url->text(), how, completion](const HttpResult& result) {
        deliver(completion, judgeMetNoAnswer(result, url, how));
    });
}

Outcome WeatherFetcher::judgeMetNoAnswer(const HttpResult& result, const std::string& url, ForecastRequest how)
{
    // Must come before the body check, which would turn a 304 into a failure. A status of 304 also
    // proves that the response exists, so it can be dereferenced.
    if (statusOf(result) == 304) {
        RequestPolicy::record(m_policyStore, *result.response, url, m_clock.now());
        return Outcome::unchanged();
    }
    if (const auto refused = judgeRefusal(result, url, how.allowUnchanged))
        return *refused;
    if (!hasUsableBody(result))
        return Outcome::failed();
    const auto forecast = MetNoForecast::decode(*result.body);
    if (!forecast || forecast->timeseries.empty() || !forecast->timeseries.front().airTemperature)
        return Outcome::failed();
    // Booked only after a temperature was found, so an unreadable answer does not hold back the
    // next request.
    recordAnswer(result, url);

    // The first entry of the series is taken as the current hour.
    const auto& currentHour = forecast->timeseries.front();
    double value = *currentHour.airTemperature;
    // If humidity or wind is missing, the air temperature stands in. The formula works on the
    // Celsius value, so this has to precede the conversion to Fahrenheit.
    if (how.useFeelsLike && currentHour.relativeHumidity && currentHour.windSpeed)
        value = apparentTemperature(value, *currentHour.relativeHumidity, *currentHour.windSpeed);
    if (how.useFahrenheit)
        value = celsiusToFahrenheit(value);
    return Outcome::value(value);
}

void WeatherFetcher::fetchFromNWS(double latitude, double longitude, bool useFahrenheit, bool allowUnchanged,
    OutcomeCompletion completion)
{
    // Outside the box no request is made: Oslo at longitude 10.75 lies east of −65 and fails at
    // once.
    if (!isInsideNWSArea(latitude, longitude)) {
        deliver(completion, Outcome::failed());
        return;
    }
    const auto pointsURL = Url::parse(ServiceEndpoints::nws() + "/points/" + forecastCoordinate(latitude) + ","
        + forecastCoordinate(longitude));
    if (!pointsURL) {
        deliver(completion, Outcome::failed());
        return;
    }
    // judgeNWSForecastAnswer books each forecast under this points URL as well, so a fresh
    // forecast is noticed here before either request is sent.
    if (allowUnchanged && !RequestPolicy::mayRequest(m_policyStore, pointsURL->text(), m_clock.now())) {
        deliver(completion, Outcome::unchanged());
        return;
    }
    const ForecastRequest how {useFahrenheit, false, allowUnchanged};
    // Unconditional even when "unchanged" is allowed, since the body is needed for the forecast
    // link and a 304 would not bring it.
    sendWhileAlive(request(pointsURL->text(), false),
        [this, points = pointsURL->text(), host = pointsURL->host(), how, completion](const HttpResult& result) {
            handlePointsAnswer(result, points, host, how, completion);
        });
}

// Second stage of the NWS fetch, on the worker thread. It either delivers an outcome itself or
// sends the forecast request, whose handler delivers; each path completes once.
void WeatherFetcher::handlePointsAnswer(const HttpResult& result, const std::string& pointsURL,
    const std::string& nwsHost, ForecastRequest how, const OutcomeCompletion& completion)
{
    if (const auto refused = judgeRefusal(result, pointsURL, how.allowUnchanged)) {
        deliver(completion, *refused);
        return;
    }
    const auto points = hasUsableBody(result) ? NWSPoints::decode(*result.body) : std::nullopt;
    // A missing body, an unreadable one, an absent link and an unparsable link all leave this
    // empty and share the failure below.
    const auto forecastURL = points && points->forecastHourly ? Url::parse(*points->forecastHourly) : std::nullopt;
    // The link comes from outside: it is followed only over https to the NWS host itself.
    if (!forecastURL || forecastURL->scheme() != "https" || forecastURL->host() != nwsHost) {
        deliver(completion, Outcome::failed());
        return;
    }
    sendWhileAlive(request(forecastURL->text(), how.allowUnchanged),
        [this, forecast = forecastURL->text(), pointsURL, how, completion](const HttpResult& answer) {
            deliver(completion, judgeNWSForecastAnswer(answer, forecast, pointsURL, how));
        });
}

Outcome WeatherFetcher::judgeNWSForecastAnswer(const HttpResult& result, const std::string& forecastURL,
    const std::string& pointsURL, ForecastRequest how)
{
    // The points URL shares the forecast's freshness, so a fresh forecast holds back both.
    if (statusOf(result) == 304) {
        RequestPolicy::record(m_policyStore, *result.response, forecastURL, m_clock.now());
        RequestPolicy::record(m_policyStore, *result.response, pointsURL, m_clock.now());
        return Outcome::unchanged();
    }
    if (const auto refused = judgeRefusal(result, forecastURL, how.allowUnchanged))
        return *refused;
    const auto forecast = hasUsableBody(result) ? NWSForecast::decode(*result.body) : std::nullopt;
    if (!forecast || forecast->periods.empty())
        return Outcome::failed();
    // Both URLs are booked from the same forecast answer; without the second, the next fetch would
    // ask for the points again.
    recordAnswer(result, forecastURL);
    recordAnswer(result, pointsURL);

    const auto& period = forecast->periods.front();
    // Any unit other than "F" or "f" is read as Celsius. A value of 68 F is kept for a Fahrenheit
    // caller and becomes 20 for a Celsius one.
    const bool fahrenheit = upperCase(period.temperatureUnit) == "F";
    double value = period.temperature;
    if (how.useFahrenheit && !fahrenheit)
        value = celsiusToFahrenheit(value);
    else if (!how.useFahrenheit && fahrenheit)
        value = fahrenheitToCelsius(value);
    return Outcome::value(value);
}

void WeatherFetcher::geocode(const std::string& query, GeocodeCompletion completion)
{
    const auto url = Url::withQuery(ServiceEndpoints::nominatim() + "/search",
        {{"q", query}, {"format", "jsonv2"}, {"limit", "1"}});
    if (!url) {
        // The type is spelled out because std::nullopt alone would be deduced as nullopt_t and
        // clash with the completion's parameter.
        deliver<std::optional<GeocodeResult>>(completion, std::nullopt);
        return;
    }
    sendWhileAlive(request(url->text(), false), [this, query, completion](const HttpResult& result) {
        std::optional<GeocodeResult> found;
        const auto places = hasUsableBody(result) ? NominatimPlace::decodeList(*result.body) : std::nullopt;
        if (places && !places->empty()) {
            const NominatimPlace& hit = places->front();
            const auto latitude = parseDecimalNumber(hit.lat);
            const auto longitude = parseDecimalNumber(hit.lon);
            // Both texts must parse in full range before a hit counts; otherwise the caller gets
            // none. A hit without any name is labelled with the query.
            if (latitude && longitude && isValidCoordinate(*latitude, *longitude))
                found = GeocodeResult {*latitude, *longitude, shortPlaceName(hit).value_or(query)};
        }
        deliver(completion, found);
    });
}

// The region is the last part but one, before the country. "Portland, Multnomah County, Oregon,
// United States" with the name "Portland" gives "Portland, Oregon". Without a display name the
// bare name is returned, which may itself be absent.
std::optional<std::string> WeatherFetcher::shortPlaceName(const NominatimPlace& place)
{
    if (!place.displayName || place.displayName->empty())
        return place.name;
    const auto parts = splitAtCommaSpace(*place.displayName);
    const std::string& leading = place.name ? *place.name : parts.front();
    // With one or two parts there is no region between place and country, so "Oslo, Norway" stays
    // whole. The check also keeps the index below from underflowing.
    if (parts.size() < 3)
        return place.displayName;
    const std::string& region = parts[parts.size() - 2];
    // A city that shares its region's name is not doubled: "Berlin, Berlin, Germany" gives
    // "Berlin".
    return region == leading ? leading : leading + ", " + region;
}

void WeatherFetcher::approximatePlace(PlaceCompletion completion)
{
    const auto url = Url::parse(ServiceEndpoints::ipLocation() + "/?fields=latitude,longitude,city,region");
    if (!url) {
        deliver<std::optional<ApproximatePlace>>(completion, std::nullopt);
        return;
    }
    sendWhileAlive(request(url->text(), false), [this, completion](const HttpResult& result) {
        // A failed transfer and an answer without a readable place look the same to the caller:
        // none.
        deliver(completion, hasUsableBody(result) ? IpLocationAnswer::readPlace(*result.body) : std::nullopt);
    });
}

}  // namespace vesk
