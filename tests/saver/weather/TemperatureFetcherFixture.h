/*
 * Gives the temperature tests their common ground: response bodies, request building, and a
 * fixture in which HTTP answers, time and the main queue move only when a test moves them. A test
 * starts a fetch, hands the client an answer with `answerNext`, then calls `deliveredOutcome`,
 * which runs the queue and takes the outcome. What the fetch left behind is read from the settings
 * store, where bookings are kept by URL or by host.
 */
#pragma once

#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "platform/settings/SqliteSettingsSuite.h"
#include "saver/weather/RequestPolicy.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/weather/TemperatureFetcher.h"
#include "support/ScopedEnvironment.h"
#include "support/ManualHttpClient.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vesk::test {

// Bookings are looked up by the whole URL, so this must match the fetcher's spelling to the
// character, including 10.75 without padding zeros.
inline constexpr const char* osloMetNoURL = "https://met.test/weatherapi/locationforecast/2.0/compact?lat=59.9139&lon=10.75";
inline constexpr const char* newYorkMetNoURL = "https://met.test/weatherapi/locationforecast/2.0/compact?lat=40.7128&lon=-74.006";
inline constexpr const char* newYorkPointsURL = "https://nws.test/points/40.7128,-74.006";
inline constexpr const char* newYorkForecastURL = "https://nws.test/gridpoints/OKX/33,35/forecast/hourly";

// One hour of a MET Norway answer with these details (a JSON object's members).
inline std::string metNoBody(const std::string& details)
{
    // `details` goes between braces already present, so callers pass bare members such as
    // "air_temperature":3.
    return R"({"type":"Feature","properties":{"meta":{"units":{}},"timeseries":[{"time":"2026-12-22T10:00:00Z",)"
           R"("data":{"instant":{"details":{)"
        + details + R"(}},"next_1_hours":{"summary":{}}}}]}})";
}

// The argument is pasted in as raw JSON: a link needs its own quotes, while null or 42 can be
// passed to give the wrong type.
inline std::string pointsBody(const std::string& forecastHourly)
{
    return R"({"properties":{"gridId":"OKX","forecastHourly":)" + forecastHourly + "}}";
}

// Takes zero or more comma-separated objects; an empty string gives an empty array.
inline std::string forecastBody(const std::string& periods)
{
    return R"({"properties":{"units":"us","periods":[)" + periods + "]}}";
}

// What an answer left in the request policy.
enum class Booking { Nothing, Recorded, BackedOff };

// A request as the tests' rows spell it.
inline TemperatureRequest requestFor(double latitude, double longitude, bool allowUnchanged,
    TemperatureUnit unit = TemperatureUnit::Celsius, TemperatureKind kind = TemperatureKind::Air)
{
    return {.place = {latitude, longitude}, .unit = unit, .kind = kind, .allowUnchanged = allowUnchanged};
}

// A fetcher on a scripted client, a manual main queue and a request-policy store in a sandbox,
// with each weather service pointing at a host of its own.
class TemperatureFetcherFixture : public testing::Test {
protected:
    TemperatureFetcher::OutcomeCompletion collectOutcome()
    {
        return [this](Outcome outcome) { outcomes.push_back(outcome); };
    }

    // Runs the main queue and returns the one outcome delivered.
    std::optional<Outcome> deliveredOutcome()
    {
        queue.runDue();
        EXPECT_EQ(outcomes.size(), 1u);
        // EXPECT does not stop the test, so this return keeps `front()` from being called on an
        // empty vector.
        if (outcomes.size() != 1)
            return std::nullopt;
        const Outcome outcome = outcomes.front();
        // Emptied so that the next fetch in the same test can again expect exactly one outcome.
        outcomes.clear();
        return outcome;
    }

    void answerNext(HttpResult result)
    {
        // A failed ASSERT leaves this helper but not the calling test, which runs on with the
        // failure recorded.
        ASSERT_GT(client.pendingCount(), 0u);
        client.answerNext(std::move(result));
    }

    [[nodiscard]] std::vector<std::string> policyKeys() const
    {
        std::vector<std::string> found;
        for (const auto& key : store->keys()) {
            if (key.starts_with(requestPolicyKeyPrefix))
                found.push_back(key);
        }
        return found;
    }

    // Looks only at whether the key exists, not at its time, so a booking that has run out still
    // counts here.
    [[nodiscard]] bool isFresh(const std::string& url) const { return store->hasObject(RequestPolicy::key("exp", url)); }
    [[nodiscard]] bool isBackedOff(const std::string& host) const { return store->hasObject(RequestPolicy::backoffKey(host)); }

    [[nodiscard]] std::string lastRequestURL() const
    {
        const auto sent = client.requests();
        return sent.empty() ? std::string() : sent.back().url;
    }

    [[nodiscard]] std::optional<std::string> lastRequestHeader(const std::string& name) const
    {
        const auto sent = client.requests();
        // The response with status 0 is built just to borrow its header lookup for request
        // headers.
        return sent.empty() ? std::nullopt : HttpResponse {0, sent.back().headers}.header(name);
    }

    // Declaration order matters: the sandbox must exist before the store opens inside it, and the
    // clock, queue, client and store before the fetcher that is built on them.
    SettingsSandbox sandbox;
    ScopedEnvironment metNorway {"VESK_MET_NORWAY_URL", "https://met.test"};
    ScopedEnvironment nws {"VESK_NWS_URL", "https://nws.test"};
    std::unique_ptr<SettingsSuite> store = SqliteSettingsSuite::open(sandbox.suitePath("app.vesk.vesk"));
    ManualClock clock;
    ManualMainQueue queue {clock};
    ManualHttpClient client;
    std::optional<TemperatureFetcher> fetcher {std::in_place, client, queue, *store, clock};
    std::vector<Outcome> outcomes;
};

}  // namespace vesk::test
