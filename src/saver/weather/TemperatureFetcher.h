#pragma once

#include "platform/runtime/Clock.h"
#include "platform/runtime/MainQueue.h"
#include "platform/settings/SettingsSuite.h"
#include "platform/http/HttpClient.h"
#include "saver/weather/Outcome.h"
#include "saver/requests/RequestSender.h"
#include "saver/weather/TemperatureRequest.h"

#include <functional>
#include <optional>
#include <string>

namespace vesk {

// The temperature for a place: MET Norway, then the NWS inside its box. Answers are judged on
// the HTTP client's worker thread, which also books them in the request policy; every
// completion is queued onto the main queue and runs exactly once, always after the call
// returned. When the fetcher ends, answers still under way are dropped and their completions
// never run.
//
// The client, queue, request-policy store and clock are borrowed and must outlive the fetcher.
class TemperatureFetcher {
public:
    using OutcomeCompletion = std::function<void(Outcome)>;

    // `requestTimeoutSeconds` is how long each request may take.
    TemperatureFetcher(HttpClient& client, MainQueue& mainQueue, SettingsSuite& policyStore, const Clock& clock,
        double requestTimeoutSeconds = RequestSender::requestTimeoutSeconds);
    // Answers under way borrow the store and the clock.
    ~TemperatureFetcher() { m_sender.stop(); }
    TemperatureFetcher(const TemperatureFetcher&) = delete;
    TemperatureFetcher& operator=(const TemperatureFetcher&) = delete;

    // The product's request; a conditional one also carries the Last-Modified text recorded for
    // exactly this URL text.
    [[nodiscard]] HttpRequest request(const std::string& url, bool conditional) const;

    // MET Norway first; the NWS only when MET Norway failed (and the place is in its box). A
    // host in backoff is not asked: the fetch answers as for a refusal.
    void fetchTemperature(const TemperatureRequest& wanted, OutcomeCompletion completion);
    void fetchFromMetNo(const TemperatureRequest& wanted, OutcomeCompletion completion);
    // Always the air temperature: the NWS gives nothing to compute the feels-like one from.
    void fetchFromNWS(const TemperatureRequest& wanted, OutcomeCompletion completion);

    // 17 ≤ latitude ≤ 72 and −180 ≤ longitude ≤ −65, bounds included.
    [[nodiscard]] static bool isInsideNWSArea(const Coordinate& place);

private:
    // The outcome of a request for `url` that must not go out now; none when it may.
    [[nodiscard]] std::optional<Outcome> heldBack(const std::string& url, const TemperatureRequest& wanted) const;
    // The NWS's part of a refresh that started at `refreshStartedAt` (seconds since 1970).
    void fetchFromNWSInRefresh(const TemperatureRequest& wanted, OutcomeCompletion completion, double refreshStartedAt);

    // Each `sentAt` is when that request went out (seconds since 1970): an answer's freshness
    // counts from there; the points URL's counts from the start of the refresh.
    [[nodiscard]] Outcome judgeMetNoAnswer(
        const HttpResult& result, const std::string& url, double sentAt, const TemperatureRequest& wanted);
    void handlePointsAnswer(const HttpResult& result, const std::string& pointsURL, double refreshStartedAt,
        const std::string& nwsHost, const TemperatureRequest& wanted, const OutcomeCompletion& completion);
    [[nodiscard]] Outcome judgeNWSForecastAnswer(const HttpResult& result, const std::string& forecastURL, double forecastSentAt,
        const std::string& pointsURL, double refreshStartedAt, const TemperatureRequest& wanted);
    [[nodiscard]] std::optional<Outcome> judgeRefusal(const HttpResult& result, const std::string& url, bool allowUnchanged);
    void recordAnswer(const HttpResult& result, const std::string& url, double sentAt);

    SettingsSuite& m_policyStore;
    const Clock& m_clock;
    RequestSender m_sender;
};

}  // namespace vesk
