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

namespace vesk {

namespace {

constexpr const char* metNoPath = "/weatherapi/locationforecast/2.0/compact";

// Four decimals, halves away from zero, written as the shortest text that reads back as the
// same double, with a fractional digit and no exponent: 59.9139, 10.0, -0.0.
std::string forecastCoordinate(double degrees)
{
    const double reduced = std::round(degrees * 10000) / 10000;
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, reduced, std::chars_format::fixed);
    std::string result(text, written.ptr);
    if (std::isfinite(reduced) && result.find('.') == std::string::npos)
        result += ".0";
    return result;
}

std::optional<int> statusOf(const HttpResult& result)
{
    return result.response ? std::optional(result.response->status) : std::nullopt;
}

bool isRefusal(std::optional<int> status)
{
    return status == 429 || status == 503;
}

}  // namespace

TemperatureFetcher::TemperatureFetcher(HttpClient& client, MainQueue& mainQueue, SettingsSuite& policyStore, const Clock& clock)
    : m_policyStore(policyStore)
    , m_clock(clock)
    , m_sender(client, mainQueue)
{
}

HttpRequest TemperatureFetcher::request(const std::string& url, bool conditional) const
{
    HttpRequest request = RequestSender::request(url);
    if (conditional) {
        if (const auto modified = RequestPolicy::lastModified(m_policyStore, url))
            request.headers.emplace_back("If-Modified-Since", *modified);
    }
    return request;
}

bool TemperatureFetcher::isInsideNWSArea(const Coordinate& place)
{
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
    RequestPolicy::backOff(m_policyStore, url, m_clock.now());
    return allowUnchanged ? Outcome::unchanged() : Outcome::failed();
}

void TemperatureFetcher::fetchTemperature(const TemperatureRequest& wanted, OutcomeCompletion completion)
{
    // Continuations run on the main queue, and only while the fetcher lives.
    fetchFromMetNo(wanted, [this, wanted, completion](Outcome outcome) {
        if (outcome.kind() != Outcome::Kind::Failed) {
            completion(outcome);
            return;
        }
        fetchFromNWS(wanted, completion);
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
    if (wanted.allowUnchanged && !RequestPolicy::mayRequest(m_policyStore, url->text(), m_clock.now())) {
        m_sender.deliver(completion, Outcome::unchanged());
        return;
    }
    m_sender.sendWhileAlive(request(url->text(), wanted.allowUnchanged),
        [this, url = url->text(), sentAt = m_clock.now(), wanted, completion](const HttpResult& result) {
            m_sender.deliver(completion, judgeMetNoAnswer(result, url, sentAt, wanted));
        });
}

Outcome TemperatureFetcher::judgeMetNoAnswer(const HttpResult& result, const std::string& url, double sentAt,
    const TemperatureRequest& wanted)
{
    if (statusOf(result) == 304) {
        RequestPolicy::record(m_policyStore, *result.response, url, sentAt);
        return Outcome::unchanged();
    }
    if (const auto refused = judgeRefusal(result, url, wanted.allowUnchanged))
        return *refused;
    if (!RequestSender::hasUsableBody(result))
        return Outcome::failed();
    const auto forecast = MetNoForecast::decode(*result.body);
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
    if (wanted.allowUnchanged && !RequestPolicy::mayRequest(m_policyStore, pointsURL->text(), m_clock.now())) {
        m_sender.deliver(completion, Outcome::unchanged());
        return;
    }
    m_sender.sendWhileAlive(request(pointsURL->text(), false),
        [this, points = pointsURL->text(), host = pointsURL->host(), sentAt = m_clock.now(), wanted, completion](
            const HttpResult& result) { handlePointsAnswer(result, points, sentAt, host, wanted, completion); });
}

void TemperatureFetcher::handlePointsAnswer(const HttpResult& result, const std::string& pointsURL,
    double pointsSentAt, const std::string& nwsHost, const TemperatureRequest& wanted, const OutcomeCompletion& completion)
{
    if (const auto refused = judgeRefusal(result, pointsURL, wanted.allowUnchanged)) {
        m_sender.deliver(completion, *refused);
        return;
    }
    const auto points = RequestSender::hasUsableBody(result) ? NWSPoints::decode(*result.body) : std::nullopt;
    const auto forecastURL = points && points->forecastHourly ? Url::parse(*points->forecastHourly) : std::nullopt;
    // The link comes from outside: it is followed only over https to the NWS host itself, and
    // never with credentials of its own.
    if (!forecastURL || forecastURL->scheme() != "https" || forecastURL->host() != nwsHost || forecastURL->hasUserInfo()) {
        m_sender.deliver(completion, Outcome::failed());
        return;
    }
    m_sender.sendWhileAlive(request(forecastURL->text(), wanted.allowUnchanged),
        [this, forecast = forecastURL->text(), sentAt = m_clock.now(), pointsURL, pointsSentAt, wanted, completion](
            const HttpResult& answer) {
            m_sender.deliver(completion,
                judgeNWSForecastAnswer(answer, forecast, sentAt, pointsURL, pointsSentAt, wanted));
        });
}

Outcome TemperatureFetcher::judgeNWSForecastAnswer(const HttpResult& result, const std::string& forecastURL,
    double forecastSentAt, const std::string& pointsURL, double pointsSentAt, const TemperatureRequest& wanted)
{
    // The points URL shares the forecast's freshness, so a fresh forecast holds back both; it
    // counts from the points request, the one the next refresh asks about.
    if (statusOf(result) == 304) {
        RequestPolicy::record(m_policyStore, *result.response, forecastURL, forecastSentAt);
        RequestPolicy::record(m_policyStore, *result.response, pointsURL, pointsSentAt);
        return Outcome::unchanged();
    }
    if (const auto refused = judgeRefusal(result, forecastURL, wanted.allowUnchanged))
        return *refused;
    const auto forecast = RequestSender::hasUsableBody(result) ? NWSForecast::decode(*result.body) : std::nullopt;
    const auto value = forecast && !forecast->periods.empty() ? AirTemperature::ofNWS(forecast->periods.front(), wanted.unit)
                                                              : std::nullopt;
    if (!value)
        return Outcome::failed();
    recordAnswer(result, forecastURL, forecastSentAt);
    recordAnswer(result, pointsURL, pointsSentAt);
    return Outcome::value(*value);
}

}  // namespace vesk
