#pragma once

#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/SettingsSuite.h"
#include "platform/http/HttpClient.h"
#include "saver/places/ApproximatePlace.h"
#include "saver/places/GeocodeResult.h"
#include "saver/places/NominatimPlace.h"
#include "platform/OwnerLifetime.h"
#include "saver/weather/Outcome.h"

#include <functional>
#include <optional>
#include <string>

namespace vesk {

// Every web request of the saver: the temperature (MET Norway, then the NWS inside its box),
// city search and the approximate place. Answers are judged on the HTTP client's worker thread,
// which also books them in the request policy; every completion is queued onto the main queue
// and runs exactly once, always after the call returned. When the fetcher ends, answers still
// under way are dropped and their completions never run.
//
// The client, queue, request-policy store and clock are borrowed and must outlive the fetcher.
class WeatherFetcher {
public:
    using OutcomeCompletion = std::function<void(Outcome)>;
    using GeocodeCompletion = std::function<void(std::optional<GeocodeResult>)>;
    using PlaceCompletion = std::function<void(std::optional<ApproximatePlace>)>;

    static constexpr double requestTimeoutSeconds = 8;

    WeatherFetcher(HttpClient& client, MainQueue& mainQueue, SettingsSuite& policyStore, const Clock& clock);

    // CFBundleShortVersionString of the running program's bundle, or "1"; read once.
    [[nodiscard]] static const std::string& version();
    [[nodiscard]] static std::string versionOf(const std::optional<Bundle>& bundle);
    // "vesk-screensaver/VERSION (CONTACT-URL; SUPPORT-EMAIL)"
    [[nodiscard]] static const std::string& userAgent();

    // GET with the product's User-Agent, an 8 s time-out and no local cache; a conditional
    // request also carries the Last-Modified text recorded for exactly this URL text.
    [[nodiscard]] HttpRequest request(const std::string& url, bool conditional) const;

    // MET Norway first; the NWS only when MET Norway failed (and the place is in its box).
    void fetchTemperature(double latitude, double longitude, bool useFahrenheit, bool useFeelsLike,
        bool allowUnchanged, OutcomeCompletion completion);
    void fetchFromMetNo(double latitude, double longitude, bool useFahrenheit, bool useFeelsLike,
        bool allowUnchanged, OutcomeCompletion completion);
    void fetchFromNWS(double latitude, double longitude, bool useFahrenheit, bool allowUnchanged,
        OutcomeCompletion completion);

    // The best Nominatim hit for `query`, or none.
    void geocode(const std::string& query, GeocodeCompletion completion);
    // "Portland, Oregon" from Nominatim's long address line.
    [[nodiscard]] static std::optional<std::string> shortPlaceName(const NominatimPlace& place);

    // The IP-geolocation service's idea of where this machine is, or none.
    void approximatePlace(PlaceCompletion completion);

    // 17 ≤ latitude ≤ 72 and −180 ≤ longitude ≤ −65, bounds included.
    [[nodiscard]] static bool isInsideNWSArea(double latitude, double longitude);

private:
    struct ForecastRequest {
        bool useFahrenheit;
        bool useFeelsLike;
        bool allowUnchanged;
    };

    using AnswerHandler = std::function<void(const HttpResult&)>;
    // Sends `request`; `handler` runs on the client's worker thread only while the fetcher lives.
    void sendWhileAlive(HttpRequest request, AnswerHandler handler);
    template <typename Value>
    void deliver(const std::function<void(Value)>& completion, Value value) const;

    [[nodiscard]] Outcome judgeMetNoAnswer(const HttpResult& result, const std::string& url, ForecastRequest how);
    void handlePointsAnswer(const HttpResult& result, const std::string& pointsURL, const std::string& nwsHost,
        ForecastRequest how, const OutcomeCompletion& completion);
    [[nodiscard]] Outcome judgeNWSForecastAnswer(const HttpResult& result, const std::string& forecastURL,
        const std::string& pointsURL, ForecastRequest how);
    [[nodiscard]] std::optional<Outcome> judgeRefusal(const HttpResult& result, const std::string& url, bool allowUnchanged);
    void recordAnswer(const HttpResult& result, const std::string& url);

    HttpClient& m_client;
    MainQueue& m_mainQueue;
    SettingsSuite& m_policyStore;
    const Clock& m_clock;
    OwnerLifetime m_lifetime;  // last, so it ends first
};

}  // namespace vesk
