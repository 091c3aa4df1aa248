/*
 * Runs the temperature fetcher over real HTTPS to a server on the local machine, to check what
 * goes over the wire and how broken answers end. Environment variables point both weather services
 * and the certificate file at that server. Network waits take real time, while the fetcher's own
 * clock moves when a test advances it. A test sets the answer for a path, fetches, then looks at
 * the outcome, the requests the server received and the policy keys left in the store.
 */
#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "platform/settings/SqliteSettingsSuite.h"
#include "platform/http/CurlHttpClient.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/weather/TemperatureFetcher.h"
#include "support/HttpsTestServer.h"
#include "support/ScopedEnvironment.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vesk {
namespace {

using Answer = test::HttpsTestServer::Answer;
using Behaviour = test::HttpsTestServer::Behaviour;
using Headers = test::HttpsTestServer::Headers;

constexpr const char* metNoPath = "/weatherapi/locationforecast/2.0/compact";
const std::string oneHour = R"({"properties":{"timeseries":[{"data":{"instant":{"details":{"air_temperature":-3.5}}}}]}})";

// The fetcher on the real client against a local HTTPS server standing for both weather services.
class TemperatureFetcherWireTest : public testing::Test {
protected:
    // Runs one fetch to its end by working the queue in slices of up to half a second. The 30 s
    // limit is real time, because the manual clock does not move by itself. If it runs out the
    // result is empty, which compares unequal to every Outcome, so the test fails instead of
    // hanging.
    std::optional<Outcome> fetch(double latitude, double longitude, bool allowUnchanged)
    {
        std::optional<Outcome> outcome;
        fetcher.fetchTemperature(
            {.place = {latitude, longitude}, .allowUnchanged = allowUnchanged}, [&](Outcome o) { outcome = o; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!outcome && std::chrono::steady_clock::now() < deadline)
            queue.waitAndRunDue(0.5);
        return outcome;
    }

    // Gives the complete list for an exact comparison: an additional header in the recorded
    // request fails the test, and so does a different order. The port is part of Host because the
    // server does not use the default one.
    [[nodiscard]] Headers expectedHeaders(Headers more = {}) const
    {
        Headers headers {{"Host", "127.0.0.1:" + std::to_string(server.port())}, {"User-Agent", RequestSender::userAgent()}};
        headers.insert(headers.end(), more.begin(), more.end());
        return headers;
    }

    // Looks at keys with the policy prefix alone, so other settings in the store do not matter.
    [[nodiscard]] bool policyIsEmpty() const
    {
        const auto keys = store->keys();
        return std::none_of(
            keys.begin(), keys.end(), [](const std::string& key) { return key.starts_with(requestPolicyKeyPrefix); });
    }

    // The order of these members matters. The server comes first because the variables below need
    // its certificate and address, and they are set before the fetcher is built. Destruction runs
    // backwards, so the fetcher goes before the queue, clock and store it was given.
    test::HttpsTestServer server;
    test::ScopedEnvironment trust {"SSL_CERT_FILE", server.certificateFile()};
    test::ScopedEnvironment metNorway {"VESK_MET_NORWAY_URL", server.baseURL()};
    test::ScopedEnvironment nws {"VESK_NWS_URL", server.baseURL()};
    test::SettingsSandbox sandbox;
    std::unique_ptr<SettingsSuite> store = SqliteSettingsSuite::open(sandbox.suitePath("app.vesk.vesk"));
    ManualClock clock;
    ManualMainQueue queue {clock};
    // Long enough for a local answer, short for the server that never answers.
    static constexpr double requestTimeout = 2;  // seconds
    TemperatureFetcher fetcher {CurlHttpClient::shared(), queue, *store, clock, requestTimeout};
};

TEST_F(TemperatureFetcherWireTest, TheForecastRequestCarriesTheUserAgentAndLaterTheLastModified)
{
    server.answer(metNoPath, {200, {{"Last-Modified", "Tue, 22 Dec 2026 09:00:00 GMT"}}, oneHour});
    EXPECT_EQ(fetch(59.9139, 10.75, true), Outcome::value(-3.5));
    // Moves past the time for which the first answer counts as current; otherwise the second fetch
    // could end as unchanged without sending anything.
    clock.advance(600);
    server.answer(metNoPath, {304, {}, ""});
    EXPECT_EQ(fetch(59.9139, 10.75, true), Outcome::unchanged());

    const auto requests = server.received(metNoPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, std::string(metNoPath) + "?lat=59.9139&lon=10.75");
    EXPECT_EQ(requests[0].headers, expectedHeaders());
    EXPECT_EQ(requests[1].headers, expectedHeaders({{"If-Modified-Since", "Tue, 22 Dec 2026 09:00:00 GMT"}}));
}

TEST_F(TemperatureFetcherWireTest, AFailedForecastInTheUsGoesOnToTheNWS)
{
    server.answer(metNoPath, {500, {}, "Internal Server Error"});
    // The forecast address is taken from the points answer, so it has to name this server for the
    // third request to arrive here. 41 °F is (41 - 32) * 5 / 9 = 5 °C.
    server.answer("/points/40.7128,-74.006",
        {200, {}, R"({"properties":{"forecastHourly":")" + server.baseURL() + R"(/gridpoints/OKX/33,35/forecast/hourly"}})"});
    server.answer("/gridpoints/OKX/33,35/forecast/hourly",
        {200, {}, R"({"properties":{"periods":[{"temperature":41,"temperatureUnit":"F"}]}})"});
    EXPECT_EQ(fetch(40.7128, -74.006, false), Outcome::value(5));
    EXPECT_EQ(server.received().size(), 3u);
    EXPECT_EQ(server.received("/gridpoints/OKX/33,35/forecast/hourly").at(0).headers, expectedHeaders());
}

TEST_F(TemperatureFetcherWireTest, HostileAnswersFailWithoutTouchingThePolicy)
{
    struct Row {
        const char* name;
        Answer answer;
    };
    // The fourth field repeats the body: "[1," is 3 bytes, sent 1,747,626 times, which makes
    // 5,242,878 bytes, two short of 5 MiB. Several rows carry a Last-Modified that must not be
    // kept, since a later conditional request would then refer to an answer that never gave a
    // value.
    const Row rows[] = {
        {"garbage", {200, {{"Last-Modified", "x"}}, "\x89PNG\r\n\x1a\n garbage"}},
        {"truncated JSON", {200, {}, oneHour.substr(0, oneHour.size() - 10)}},
        {"wrong JSON types",
            {200, {}, R"({"properties":{"timeseries":[{"data":{"instant":{"details":{"air_temperature":"-3"}}}}]}})"}},
        {"5 MiB body", {200, {{"Last-Modified", "x"}}, "[1,", 5 * 1024 * 1024 / 3}},
        {"connection closed mid-answer", {200, {{"Last-Modified", "x"}}, oneHour, 1, Behaviour::CloseMidBody}},
        {"5 MiB without a length", {200, {}, "0", 5 * 1024 * 1024, Behaviour::NoContentLength}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.answer(metNoPath, row.answer);
        // Oslo has no second service to turn to, so a bad answer shows directly as failed().
        EXPECT_EQ(fetch(59.9139, 10.75, false), Outcome::failed());
        EXPECT_TRUE(policyIsEmpty());
    }
}

TEST_F(TemperatureFetcherWireTest, AServerThatNeverAnswersFailsAfterTheTimeOut)
{
    server.answer(metNoPath, {200, {}, "", 1, Behaviour::NeverAnswer});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetch(59.9139, 10.75, true), Outcome::failed());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the time-out ended the fetch and not an early connection error.
    // The upper bound is the 30 s limit in fetch().
    EXPECT_GE(elapsed.count(), requestTimeout);
    EXPECT_TRUE(policyIsEmpty());
}

}  // namespace
}  // namespace vesk
