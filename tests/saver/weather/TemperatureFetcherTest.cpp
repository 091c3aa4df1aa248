/*
 * Drives the temperature fetcher with a hand-answered HTTP client, a manual clock and a manual
 * queue, so a test decides when an answer arrives and when time passes. A fetch normally puts a
 * MET Norway request into the client; the test answers it, and running the queue carries the
 * result on, to the collected outcomes or to the NWS as second service. The rows of a table share
 * one store, client and clock. That is why the loops clear the stored keys first and compare
 * request counts or times with a mark taken at the start of the row.
 */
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

// The second argument of request() makes it conditional: with true, the stored "lm" value goes out
// as If-Modified-Since. That value is keyed by the whole URL, so one extra character finds nothing
// and leaves the User-Agent as the single header.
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

// One MET Norway answer and what must follow from it. When asksNWS is set, two more requests are
// due before the outcome.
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
    // The rows that use this body ask for Air, so wind and humidity must not change the 10.
    const std::string windy = metNoBody(R"("air_temperature":10,"relative_humidity":50,"wind_speed":8)");
    // The two 429 rows differ in allowUnchanged alone: with it the caller keeps its value, without
    // it the fetch moves on to the NWS. 1e300 is well-formed JSON but counts as no temperature, so
    // it goes the way of a failed request: to the NWS in New York, to failed() in Oslo.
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
        {"no air temperature in Europe", 59.9139, 10.75, Client::answer(200, metNoBody(R"("air_temperature":1e300)")), false, Air,
            false, Outcome::failed()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Policy entries left by one row could keep a later row for the same place from sending
        // its request.
        for (const auto& key : store->keys())
            ASSERT_TRUE(store->remove(key));
        const std::size_t before = client.requests().size();
        fetcher->fetchTemperature(
            requestFor(row.latitude, row.longitude, row.allowUnchanged, TemperatureUnit::Celsius, row.kind), collectOutcome());
        answerNext(row.metNoAnswer);
        queue.runDue();
        if (row.asksNWS) {
            ASSERT_EQ(lastRequestURL(), newYorkPointsURL);
            // The points answer carries the forecast URL as a JSON string, hence the added quotes.
            // The forecast's 68 °F is (68 - 32) * 5 / 9 = 20 °C, which cannot be confused with MET
            // Norway's 10.
            answerNext(Client::answer(200, test::pointsBody(std::string("\"") + newYorkForecastURL + "\"")));
            answerNext(Client::answer(200, test::forecastBody(R"({"temperature":68,"temperatureUnit":"F"})")));
        }
        // Three requests are MET Norway, points and forecast; one means the fetch ended with MET
        // Norway.
        EXPECT_EQ(client.requests().size(), before + (row.asksNWS ? 3 : 1));
        EXPECT_EQ(deliveredOutcome(), row.expected);
    }
}

TEST_F(TemperatureFetcherTest, MetNorwayInBackoffLeavesTheNWSToACallerWithNothingOnScreen)
{
    const struct {
        const char* name;
        bool allowUnchanged;
        bool asksNWS;
        Outcome expected;
    } rows[] = {
        {"nothing on screen", false, true, Outcome::value(20)},
        {"a value on screen", true, false, Outcome::unchanged()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& key : store->keys())
            ASSERT_TRUE(store->remove(key));
        // This must come after the clearing above, which would wipe the back-off again.
        RequestPolicy::backOff(*store, newYorkMetNoURL, clock.now());
        const std::size_t before = client.requests().size();
        // No MET Norway request goes out during the back-off, so there is none to answer. A caller
        // without a value costs the two NWS requests, a caller with one costs none.
        fetcher->fetchTemperature(requestFor(40.7128, -74.006, row.allowUnchanged), collectOutcome());
        queue.runDue();
        if (row.asksNWS) {
            ASSERT_EQ(lastRequestURL(), newYorkPointsURL);
            answerNext(Client::answer(200, test::pointsBody(std::string("\"") + newYorkForecastURL + "\"")));
            answerNext(Client::answer(200, test::forecastBody(R"({"temperature":68,"temperatureUnit":"F"})")));
        }
        EXPECT_EQ(client.requests().size(), before + (row.asksNWS ? 2 : 0));
        EXPECT_EQ(deliveredOutcome(), row.expected);
    }
}

// The view refreshes 600 s after a refresh started. When MET Norway fails, the NWS answers for
// it; the next refresh must ask the NWS again even when MET Norway then fails sooner.
TEST_F(TemperatureFetcherTest, TheNWSStandingInIsAskedAgainByTheNextRefresh)
{
    // The NWS answer ages from the start of the refresh, not from its own arrival. After an 8 s
    // timeout it is still fresh at 599.5 s and stale at 600 s, not at 608 s. Its age is judged
    // when MET Norway has failed: in the last row the refresh starts at 592 s, the failure comes
    // at 592 + 8 = 600 s, and the NWS is asked.
    const struct {
        const char* name;
        double firstFailureTook;  // seconds MET Norway took to fail
        HttpResult forecast;
        double nextRefresh;  // seconds after the first one started
        double secondFailureTook;
        bool asksNWS;
    } rows[] = {
        {"MET Norway timed out, then failed at once", 8,
            Client::answer(200, test::forecastBody(R"({"temperature":68,"temperatureUnit":"F"})")), 600, 0, true},
        {"not modified, MET Norway timed out, then failed at once", 8, Client::answerWithoutBody(304), 600, 0, true},
        {"MET Norway failed at once both times", 0, Client::answerWithoutBody(304), 600, 0, true},
        {"the NWS half a second before its answer goes stale", 8, Client::answerWithoutBody(304), 599.5, 0, false},
        {"the NWS just as its answer goes stale", 8, Client::answerWithoutBody(304), 592, 8, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& key : store->keys())
            ASSERT_TRUE(store->remove(key));
        const double start = clock.now();
        fetcher->fetchTemperature(requestFor(40.7128, -74.006, true), collectOutcome());
        clock.advance(row.firstFailureTook);
        answerNext(Client::transportError());
        queue.runDue();
        ASSERT_EQ(lastRequestURL(), newYorkPointsURL);
        answerNext(Client::answer(200, test::pointsBody(std::string("\"") + newYorkForecastURL + "\"")));
        answerNext(row.forecast);
        ASSERT_TRUE(deliveredOutcome());

        // Set from the start mark, because the clock has already moved by firstFailureTook;
        // advancing by nextRefresh would begin the second refresh that much too late.
        clock.set(start + row.nextRefresh);
        fetcher->fetchTemperature(requestFor(40.7128, -74.006, true), collectOutcome());
        ASSERT_EQ(lastRequestURL(), newYorkMetNoURL);
        clock.advance(row.secondFailureTook);
        answerNext(Client::transportError());
        queue.runDue();
        // A pending request here is the points lookup; with none pending, MET Norway's was the
        // last one sent.
        EXPECT_EQ(client.pendingCount(), row.asksNWS ? 1u : 0u);
        EXPECT_EQ(lastRequestURL(), row.asksNWS ? newYorkPointsURL : newYorkMetNoURL);
        // An unanswered points request would otherwise take the first answer meant for the next
        // row, as the client answers in the order of sending.
        while (client.pendingCount())
            client.answerNext(Client::transportError());
        queue.runDue();
        outcomes.clear();
    }
}

TEST_F(TemperatureFetcherTest, NoCompletionRunsBeforeTheCallReturned)
{
    // Both fetches are decided without a request: Oslo lies outside the area the NWS is asked for,
    // and the "exp" entry 600 s ahead keeps MET Norway's value current. Their completions must
    // still wait for the queue, and then run in the order of the calls.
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
    // The answer is a usable one with a Last-Modified, so a fetcher that still handled it would
    // leave a policy key or an outcome behind.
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
    // The failure is already handed over but the queue has not run. For New York it would lead on
    // to the NWS, so the count of one request shows that this step is dropped as well.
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
    // The first answer belongs to Oslo, the second to New York. Each fetch keeps its own unit: -5
    // stays Celsius, while 25 becomes 25 * 9 / 5 + 32 = 77 °F.
    answerNext(Client::answer(200, metNoBody(R"("air_temperature":-5)")));
    answerNext(Client::answer(200, metNoBody(R"("air_temperature":25)")));
    queue.runDue();
    EXPECT_EQ(outcomes, (std::vector {Outcome::value(-5), Outcome::value(77)}));
}

}  // namespace
}  // namespace vesk
