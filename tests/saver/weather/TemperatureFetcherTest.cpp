#include "TemperatureFetcherFixture.h"

namespace vesk {
namespace {

using test::metNoBody;
using test::newYorkForecastURL;
using test::newYorkMetNoURL;
using test::newYorkPointsURL;
using test::osloMetNoURL;
using test::requestFor;
using Client = test::ManualHttpClient;

using TemperatureFetcherTest = test::TemperatureFetcherFixture;

TEST_F(TemperatureFetcherTest, ARequestCarriesTheIdentityAndOnlyWhatItsUrlEarned)
{
    ASSERT_TRUE(store->setString(RequestPolicy::key("lm", osloMetNoURL), "Mon, 21 Dec 2026 10:00:00 GMT"));

    const HttpRequest plain = fetcher->request(osloMetNoURL, false);
    EXPECT_EQ(plain.url, osloMetNoURL);
    EXPECT_EQ(plain.timeoutSeconds, 8);
    EXPECT_EQ(plain.cachePolicy, HttpRequest::CachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(plain.headers, (HttpHeaders {{"User-Agent", RequestSender::userAgent()}}));

    EXPECT_EQ(fetcher->request(osloMetNoURL, true).headers,
        (HttpHeaders {{"User-Agent", RequestSender::userAgent()}, {"If-Modified-Since", "Mon, 21 Dec 2026 10:00:00 GMT"}}));
    EXPECT_EQ(fetcher->request(std::string(osloMetNoURL) + "0", true).headers.size(), 1u);
}

struct ProviderRow {
    const char* name;
    double latitude;
    double longitude;
    HttpResult metNoAnswer;
    bool allowUnchanged;
    TemperatureKind kind;
    bool asksNWS;
    Outcome expected;
};

TEST_F(TemperatureFetcherTest, MetNorwayFirstAndTheNWSOnlyWhenItFailsInsideTheBox)
{
    using enum TemperatureKind;
    const std::string windy = metNoBody(R"("air_temperature":10,"relative_humidity":50,"wind_speed":8)");
    const ProviderRow rows[] = {
        {"value in the US", 40.7128, -74.006, Client::answer(200, windy), false, Air, false, Outcome::value(10)},
        {"304 in the US", 40.7128, -74.006, Client::answerWithoutBody(304), true, Air, false, Outcome::unchanged()},
        {"429 allowed in the US", 40.7128, -74.006, Client::answerWithoutBody(429), true, Air, false, Outcome::unchanged()},
        {"failure in Europe", 59.9139, 10.75, Client::answer(500, "Internal error"), false, Air, false, Outcome::failed()},
        {"failure in the US", 40.7128, -74.006, Client::answer(500, "Internal error"), false, Air, true, Outcome::value(20)},
        {"429 not allowed in the US", 40.7128, -74.006, Client::answerWithoutBody(429), false, Air, true, Outcome::value(20)},
        {"feels-like from the NWS is the air temperature", 40.7128, -74.006, Client::transportError(), false, FeelsLike, true,
            Outcome::value(20)},
        {"no air temperature in the US", 40.7128, -74.006, Client::answer(200, metNoBody(R"("air_temperature":1e300)")), false,
            Air, true, Outcome::value(20)},
        {"no air temperature in Europe", 59.9139, 10.75, Client::answer(200, metNoBody(R"("air_temperature":1e300)")), false,
            Air, false, Outcome::failed()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& key : store->keys())
            ASSERT_TRUE(store->remove(key));
        const std::size_t before = client.requests().size();
        fetcher->fetchTemperature(
            requestFor(row.latitude, row.longitude, row.allowUnchanged, TemperatureUnit::Celsius, row.kind), collectOutcome());
        answerNext(row.metNoAnswer);
        queue.runDue();
        if (row.asksNWS) {
            ASSERT_EQ(lastRequestURL(), newYorkPointsURL);
            answerNext(Client::answer(200, test::pointsBody(std::string("\"") + newYorkForecastURL + "\"")));
            answerNext(Client::answer(200, test::forecastBody(R"({"temperature":68,"temperatureUnit":"F"})")));
        }
        EXPECT_EQ(client.requests().size(), before + (row.asksNWS ? 3 : 1));
        EXPECT_EQ(deliveredOutcome(), row.expected);
    }
}

TEST_F(TemperatureFetcherTest, NoCompletionRunsBeforeTheCallReturned)
{
    fetcher->fetchFromNWS(requestFor(59.9139, 10.75, false), collectOutcome());
    ASSERT_TRUE(store->setDouble(RequestPolicy::key("exp", osloMetNoURL), clock.now() + 600));
    fetcher->fetchTemperature(requestFor(59.9139, 10.75, true), collectOutcome());
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(client.pendingCount(), 0u);
    queue.runDue();
    EXPECT_EQ(outcomes, (std::vector {Outcome::failed(), Outcome::unchanged()}));
}

TEST_F(TemperatureFetcherTest, AnAnswerArrivingAfterTheFetcherEndedIsDropped)
{
    fetcher->fetchTemperature(requestFor(40.7128, -74.006, true), collectOutcome());
    fetcher.reset();
    client.answerNext(Client::answer(200, metNoBody(R"("air_temperature":1)"), {{"Last-Modified", "x"}}));
    queue.runDue();
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(policyKeys().empty());
    EXPECT_EQ(client.requests().size(), 1u);
}

TEST_F(TemperatureFetcherTest, AnOutcomeQueuedBeforeTheFetcherEndedIsDropped)
{
    fetcher->fetchTemperature(requestFor(40.7128, -74.006, false), collectOutcome());
    client.answerNext(Client::transportError());
    fetcher.reset();
    queue.runDue();
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(client.requests().size(), 1u);
}

TEST_F(TemperatureFetcherTest, SeveralFetchesInFlightDoNotMeet)
{
    fetcher->fetchTemperature(requestFor(59.9139, 10.75, false), collectOutcome());
    fetcher->fetchTemperature(requestFor(40.7128, -74.006, false, TemperatureUnit::Fahrenheit), collectOutcome());
    ASSERT_EQ(client.requests().size(), 2u);
    EXPECT_EQ(client.requests()[1].url, newYorkMetNoURL);
    answerNext(Client::answer(200, metNoBody(R"("air_temperature":-5)")));
    answerNext(Client::answer(200, metNoBody(R"("air_temperature":25)")));
    queue.runDue();
    EXPECT_EQ(outcomes, (std::vector {Outcome::value(-5), Outcome::value(77)}));
}

}  // namespace
}  // namespace vesk
