/*
 * Gets one temperature by asking MET Norway and, if that fails, the NWS, which takes two requests:
 * a points answer names the hourly forecast to fetch next. Each service's first request passes
 * heldBack, which may answer from the stored backoff and freshness instead of sending. Forecast
 * answers are judged in a fixed order: not modified, refusal, usable body, temperature. Only a 304
 * or an answer that gave a temperature is booked as fresh, so an unusable one does not hold back
 * the next request, while a refusal books a backoff for its host.
 */
#include "saver/weather/TemperatureFetcher.h"

#include "platform/http/ServiceEndpoints.h"
#include "platform/http/Url.h"
#include "saver/weather/AirTemperature.h"
#include "saver/weather/MetNoForecast.h"
#include "saver/weather/NWSForecast.h"
#include "saver/weather/NWSPoints.h"
#include "saver/weather/RequestPolicy.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace vesk {

namespace {

constexpr const char* metNoPath = "/weatherapi/locationforecast/2.0/compact";

// Four decimals, halves away from zero, written as the shortest text that reads back as the
// same double, with a fractional digit and no exponent: 59.9139, 10.0, -0.0.
std::string forecastCoordinate(double degrees)
{
    // 59.91386 becomes 599138.6, rounds to 599139 and gives 59.9139. The text ends up in the URL
    // that keys the bookkeeping, so places equal to four decimals share freshness and
    // Last-Modified.
    const double reduced = std::round(degrees * 10000) / 10000;
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, reduced, std::chars_format::fixed);
    std::string result(text, written.ptr);
    // The shortest form writes 10 without a point, so it gains the fraction here; infinities and
    // NaN stay as they are.
    if (std::isfinite(reduced) && result.find('.') == std::string::npos)
        result += ".0";
    return result;
}

// Without a response there is no status, and an empty optional equals no number, so a match with
// 304 or a refusal also proves that there is a response to read.
std::optional<int> statusOf(const HttpResult& result)
{
    return result.response ? std::optional(result.response->status) : std::nullopt;
}

bool isRefusal(std::optional<int> status)
{
    return status == 429 || status == 503;
}

// What a refusal, or a host still in backoff, answers: the caller's value stays, or there is none.
Outcome refusalOutcome(bool allowUnchanged)
{
    return allowUnchanged ? Outcome::unchanged() : Outcome::failed();
}

}  // namespace

TemperatureFetcher::TemperatureFetcher(
    HttpClient& client, MainQueue& mainQueue, SettingsSuite& policyStore, const Clock& clock, double requestTimeoutSeconds)
    : m_policyStore(policyStore)
    , m_clock(clock)
    , m_sender(client, mainQueue, requestTimeoutSeconds)
{}

HttpRequest TemperatureFetcher::request(const std::string& url, bool conditional) const
{
    HttpRequest request = m_sender.request(url);
    if (conditional) {
        // Without recorded text the request goes out unconditional, even when a conditional one
        // was asked for.
        if (const auto modified = RequestPolicy::lastModified(m_policyStore, url))
            request.headers.emplace_back("If-Modified-Since", *modified);
    }
    return request;
}

bool TemperatureFetcher::isInsideNWSArea(const Coordinate& place)
{
    // A NaN coordinate fails these comparisons and counts as outside.
    return place.latitude >= 17.0 && place.latitude <= 72.0 && place.longitude >= -180.0 && place.longitude <= -65.0;
}

void TemperatureFetcher::recordAnswer(const HttpResult& result, const std::string& url, double sentAt)
{
    if (result.response)
        RequestPolicy::record(m_policyStore, *result.response, url, sentAt);
}

std::optional<Outcome> TemperatureFetcher::judgeRefusal(const HttpResult& result, const std::string& url, bool allowUnchanged)
{
    if (!isRefusal(statusOf(result)))
        return std::nullopt;
    // Each refusal that lands climbs the host's ladder one rung, counted from now and not from the
    // sending: the first waits 120 s, the second 240 s.
    RequestPolicy::backOff(m_policyStore, url, m_clock.now());
    return refusalOutcome(allowUnchanged);
}

std::optional<Outcome> TemperatureFetcher::heldBack(const std::string& url, const TemperatureRequest& wanted) const
{
    // The services ask every client to wait out a refusal, whatever it shows; freshness only
    // spares a request whose answer would change nothing on screen.
    const double now = m_clock.now();
    // Checked first and whatever the caller allows: a request that needs a value gets a failure
    // here, which lets fetchTemperature go on to the NWS.
    if (RequestPolicy::isBackedOff(m_policyStore, url, now))
        return refusalOutcome(wanted.allowUnchanged);
    if (wanted.allowUnchanged && RequestPolicy::isFresh(m_policyStore, url, now))
        return Outcome::unchanged();
    return std::nullopt;
}

void TemperatureFetcher::fetchTemperature(const TemperatureRequest& wanted, OutcomeCompletion completion)
{
    // Taken before MET Norway is asked, since the points URL's freshness is counted from here.
    const double refreshStartedAt = m_clock.now();
    // Continuations run on the main queue, and only while the fetcher lives.
    fetchFromMetNo(wanted, [this, wanted, completion, refreshStartedAt](Outcome outcome) {
        // Unchanged ends the refresh too: when MET Norway refuses and the caller allows unchanged,
        // the NWS is not asked; without that permission the refusal is a failure and the NWS gets
        // its turn.
        if (outcome.kind() != Outcome::Kind::Failed) {
            completion(outcome);
            return;
        }
        fetchFromNWSInRefresh(wanted, completion, refreshStartedAt);
    });
}

void TemperatureFetcher::fetchFromMetNo(const TemperatureRequest& wanted, OutcomeCompletion completion)
{
    const auto url = Url::parse(ServiceEndpoints::metNorway() + metNoPath + "?lat=" + forecastCoordinate(wanted.place.latitude)
        + "&lon=" + forecastCoordinate(wanted.place.longitude));
    if (!url) {
        m_sender.deliver(completion, Outcome::failed());
        return;
    }
    // Even an answer known at once goes through the sender, so that the completion still runs
    // after this call has returned.
    if (const auto held = heldBack(url->text(), wanted)) {
        m_sender.deliver(completion, *held);
        return;
    }
    m_sender.sendWhileAlive(request(url->text(), wanted.allowUnchanged),
        [this, url = url->text(), sentAt = m_clock.now(), wanted, completion](
            const HttpResult& result) { m_sender.deliver(completion, judgeMetNoAnswer(result, url, sentAt, wanted)); });
}

Outcome TemperatureFetcher::judgeMetNoAnswer(
    const HttpResult& result, const std::string& url, double sentAt, const TemperatureRequest& wanted)
{
    // Judged before the body, which a 304 does not carry; booking it renews the freshness and ends
    // the host's backoff.
    if (statusOf(result) == 304) {
        RequestPolicy::record(m_policyStore, *result.response, url, sentAt);
        return Outcome::unchanged();
    }
    if (const auto refused = judgeRefusal(result, url, wanted.allowUnchanged))
        return *refused;
    if (!RequestSender::hasUsableBody(result))
        return Outcome::failed();
    const auto forecast = MetNoForecast::decode(*result.body);
    // An empty series still decodes, so it is ruled out before front() is read.
    const auto value = forecast && !forecast->timeseries.empty()
        ? AirTemperature::ofMetNo(forecast->timeseries.front(), wanted.kind, wanted.unit)
        : std::nullopt;
    // An answer without an air temperature is unusable, so it is not booked either.
    if (!value)
        return Outcome::failed();
    recordAnswer(result, url, sentAt);
    return Outcome::value(*value);
}

void TemperatureFetcher::fetchFromNWS(const TemperatureRequest& wanted, OutcomeCompletion completion)
{
    fetchFromNWSInRefresh(wanted, std::move(completion), m_clock.now());
}

void TemperatureFetcher::fetchFromNWSInRefresh(
    const TemperatureRequest& wanted, OutcomeCompletion completion, double refreshStartedAt)
{
    if (!isInsideNWSArea(wanted.place)) {
        m_sender.deliver(completion, Outcome::failed());
        return;
    }
    const auto pointsURL = Url::parse(ServiceEndpoints::nws() + "/points/" + forecastCoordinate(wanted.place.latitude) + ","
        + forecastCoordinate(wanted.place.longitude));
    if (!pointsURL) {
        m_sender.deliver(completion, Outcome::failed());
        return;
    }
    if (const auto held = heldBack(pointsURL->text(), wanted)) {
        m_sender.deliver(completion, *held);
        return;
    }
    // Unconditional, because the forecast's link is in the body and a 304 would bring none.
    m_sender.sendWhileAlive(request(pointsURL->text(), false),
        [this, points = pointsURL->text(), host = pointsURL->host(), refreshStartedAt, wanted, completion](
            const HttpResult& result) { handlePointsAnswer(result, points, refreshStartedAt, host, wanted, completion); });
}

void TemperatureFetcher::handlePointsAnswer(const HttpResult& result, const std::string& pointsURL, double refreshStartedAt,
    const std::string& nwsHost, const TemperatureRequest& wanted, const OutcomeCompletion& completion)
{
    if (const auto refused = judgeRefusal(result, pointsURL, wanted.allowUnchanged)) {
        m_sender.deliver(completion, *refused);
        return;
    }
    const auto points = RequestSender::hasUsableBody(result) ? NWSPoints::decode(*result.body) : std::nullopt;
    const auto forecastURL = points ? points->hourlyForecastOn(nwsHost) : std::nullopt;
    // A points answer that fails here books nothing, so the next refresh asks for it again.
    if (!forecastURL) {
        m_sender.deliver(completion, Outcome::failed());
        return;
    }
    // Another process may have booked a refusal of the host while the points answer came.
    if (RequestPolicy::isBackedOff(m_policyStore, forecastURL->text(), m_clock.now())) {
        m_sender.deliver(completion, refusalOutcome(wanted.allowUnchanged));
        return;
    }
    // Can be conditional, unlike the points request, as a 304 here means that the value shown
    // still holds.
    m_sender.sendWhileAlive(request(forecastURL->text(), wanted.allowUnchanged),
        [this, forecast = forecastURL->text(), sentAt = m_clock.now(), pointsURL, refreshStartedAt, wanted, completion](
            const HttpResult& answer) {
            m_sender.deliver(completion, judgeNWSForecastAnswer(answer, forecast, sentAt, pointsURL, refreshStartedAt, wanted));
        });
}

Outcome TemperatureFetcher::judgeNWSForecastAnswer(const HttpResult& result, const std::string& forecastURL,
    double forecastSentAt, const std::string& pointsURL, double refreshStartedAt, const TemperatureRequest& wanted)
{
    // The points URL shares the forecast's freshness, so a fresh forecast holds back both. It
    // counts from the start of the refresh, MET Norway's request when the NWS stands in: the
    // next refresh, due 600 s after that, then asks again however long MET Norway took to fail.
    if (statusOf(result) == 304) {
        RequestPolicy::record(m_policyStore, *result.response, forecastURL, forecastSentAt);
        RequestPolicy::record(m_policyStore, *result.response, pointsURL, refreshStartedAt);
        return Outcome::unchanged();
    }
    if (const auto refused = judgeRefusal(result, forecastURL, wanted.allowUnchanged))
        return *refused;
    const auto forecast = RequestSender::hasUsableBody(result) ? NWSForecast::decode(*result.body) : std::nullopt;
    const auto value
        = forecast && !forecast->periods.empty() ? AirTemperature::ofNWS(forecast->periods.front(), wanted.unit) : std::nullopt;
    // Both URLs stay unbooked here: a fresh points URL would hold back the next refresh although
    // this one gave no temperature.
    if (!value)
        return Outcome::failed();
    recordAnswer(result, forecastURL, forecastSentAt);
    // With no later Expires, a refresh begun at 1000 whose forecast request left at 1030 makes the
    // points URL fresh until 1600 and the forecast until 1630, so a refresh at 1600 asks again.
    recordAnswer(result, pointsURL, refreshStartedAt);
    return Outcome::value(*value);
}

}  // namespace vesk
