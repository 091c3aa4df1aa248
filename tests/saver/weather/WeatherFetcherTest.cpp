/*
 * Drives the weather fetcher by hand: a request waits in the manual client until a test answers
 * it, and completions wait in a queue until runDue is called. A typical test starts a fetch with a
 * collecting callback, answers the pending request, runs the queue and compares the outcomes. The
 * store holds the per-URL values that shape later requests, so tests seed, clear or inspect it.
 * The cases cover request headers, the fallback from one provider to the other, callback timing
 * and the end of the fetcher's life.
 */
#include "WeatherFetcherFixture.h"

#include "platform/http/ServiceEndpoints.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

using test::metNoBody;
using test::newYorkForecastURL;
using test::newYorkMetNoURL;
using test::newYorkPointsURL;
using test::osloMetNoURL;
using Client = test::ManualHttpClient;

using WeatherFetcherTest = test::WeatherFetcherFixture;

// Makes a minimal bundle on disk around the given plist entries. The path is fixed and opening the
// stream truncates the file, so a second call with the same folder replaces the first bundle's
// Info.plist.
Bundle bundleWithInfo(const test::TemporaryFolder& folder, const std::string& entries)
{
    const std::string path = folder.file("vesk.saver");
    std::filesystem::create_directories(path + "/Contents");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the Bundle is made from the path.
    std::ofstream(path + "/Contents/Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>)" << entries << "</dict></plist>\n";
    return Bundle(path);
}

TEST_F(WeatherFetcherTest, TheVersionComesFromTheBundleOrIsOne)
{
    const test::TemporaryFolder folder;
    EXPECT_EQ(WeatherFetcher::versionOf(bundleWithInfo(folder, "<key>CFBundleShortVersionString</key><string>2.4</string>")), "2.4");
    EXPECT_EQ(WeatherFetcher::versionOf(bundleWithInfo(folder, "<key>CFBundleIdentifier</key><string>app.vesk.vesk</string>")), "1");
    // A version of the wrong plist type counts as no version: the integer 2 yields "1", not "2".
    EXPECT_EQ(WeatherFetcher::versionOf(bundleWithInfo(folder, "<key>CFBundleShortVersionString</key><integer>2</integer>")), "1");
    EXPECT_EQ(WeatherFetcher::versionOf(Bundle(folder.file("missing.saver"))), "1");
    EXPECT_EQ(WeatherFetcher::versionOf(std::nullopt), "1");
}

TEST_F(WeatherFetcherTest, TheUserAgentNamesProductVersionAndContact)
{
    EXPECT_EQ(WeatherFetcher::version(), "1");
    EXPECT_EQ(WeatherFetcher::userAgent(),
        "vesk-screensaver/1 (" + ServiceEndpoints::contactURL() + "; " + ServiceEndpoints::supportEmail() + ")");
}

TEST_F(WeatherFetcherTest, ARequestCarriesTheIdentityAndOnlyWhatItsUrlEarned)
{
    // The validator is stored under a key made from the exact URL; the requests below differ in
    // whether they ask for it and in whether their URL matches.
    ASSERT_TRUE(store->setString(RequestPolicy::key("lm", osloMetNoURL), "Mon, 21 Dec 2026 10:00:00 GMT"));

    const HttpRequest plain = fetcher->request(osloMetNoURL, false);
    EXPECT_EQ(plain.url, osloMetNoURL);
    EXPECT_EQ(plain.timeoutSeconds, 8);
    EXPECT_EQ(plain.cachePolicy, HttpRequest::CachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(plain.headers, (HttpHeaders {{"User-Agent", WeatherFetcher::userAgent()}}));

    EXPECT_EQ(fetcher->request(osloMetNoURL, true).headers,
        (HttpHeaders {{"User-Agent", WeatherFetcher::userAgent()}, {"If-Modified-Since", "Mon, 21 Dec 2026 10:00:00 GMT"}}));
    // One more digit makes another URL with nothing stored for it, so even a conditional request
    // carries the User-Agent alone.
    EXPECT_EQ(fetcher->request(std::string(osloMetNoURL) + "0", true).headers.size(), 1u);
}

// One case of the provider table: the arguments of the fetch, the answer to its first request,
// whether two NWS requests must follow, and the outcome. A 429 appears twice because
// allowUnchanged decides whether it ends as unchanged or moves on to the NWS.
struct ProviderRow {
    const char* name;
    double latitude;
    double longitude;
    HttpResult metNoAnswer;
    bool allowUnchanged;
    bool useFeelsLike;
    bool asksNWS;
    Outcome expected;
};

TEST_F(WeatherFetcherTest, MetNorwayFirstAndTheNWSOnlyWhenItFailsInsideTheBox)
{
    const std::string windy = metNoBody(R"("air_temperature":10,"relative_humidity":50,"wind_speed":8)");
    const ProviderRow rows[] = {
        {"value in the US", 40.7128, -74.006, Client::answer(200, windy), false, false, false, Outcome::value(10)},
        {"304 in the US", 40.7128, -74.006, Client::answerWithoutBody(304), true, false, false, Outcome::unchanged()},
        {"429 allowed in the US", 40.7128, -74.006, Client::answerWithoutBody(429), true, false, false, Outcome::unchanged()},
        {"failure in Europe", 59.9139, 10.75, Client::answer(500, "Internal error"), false, false, false, Outcome::failed()},
        {"failure in the US", 40.7128, -74.006, Client::answer(500, "Internal error"), false, false, true, Outcome::value(20)},
        {"429 not allowed in the US", 40.7128, -74.006, Client::answerWithoutBody(429), false, false, true, Outcome::value(20)},
        {"feels-like from the NWS is the air temperature", 40.7128, -74.006, Client::transportError(), false, true, true,
            Outcome::value(20)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one store and mostly the same URL, so anything an earlier row left there
        // could change how the next one is requested or answered.
        for (const auto& key : store->keys())
            ASSERT_TRUE(store->remove(key));
        // The client's request list grows across rows, so the count is checked as a difference:
        // one request for MET Norway alone, three when the NWS points and forecast requests
        // follow.
        const std::size_t before = client.requests().size();
        fetcher->fetchTemperature(row.latitude, row.longitude, false, row.useFeelsLike, row.allowUnchanged, collectOutcome());
        answerNext(row.metNoAnswer);
        queue.runDue();
        if (row.asksNWS) {
            // An assertion that ends the test, because the two answers below would otherwise go to
            // requests they were not written for.
            ASSERT_EQ(lastRequestURL(), newYorkPointsURL);
            answerNext(Client::answer(200, test::pointsBody(std::string("\"") + newYorkForecastURL + "\"")));
            // 68 °F is (68 − 32) × 5 / 9 = 20 °C, the value the NWS rows expect.
            answerNext(Client::answer(200, test::forecastBody(R"({"temperature":68,"temperatureUnit":"F"})")));
        }
        EXPECT_EQ(client.requests().size(), before + (row.asksNWS ? 3 : 1));
        EXPECT_EQ(deliveredOutcome(), row.expected);
    }
}

TEST_F(WeatherFetcherTest, NoCompletionRunsBeforeTheCallReturned)
{
    const test::ScopedEnvironment brokenNominatim("VESK_NOMINATIM_URL", "no url");
    // Oslo lies outside the NWS box, so this fails without a request; the calls below also end
    // without one, each for its own reason.
    fetcher->fetchFromNWS(59.9139, 10.75, false, false, collectOutcome());
    // An expiry 600 ahead of the test clock makes the stored answer still fresh, so the next
    // fetch, which allows it, ends as unchanged without asking.
    ASSERT_TRUE(store->setDouble(RequestPolicy::key("exp", osloMetNoURL), clock.now() + 600));
    fetcher->fetchTemperature(59.9139, 10.75, false, false, true, collectOutcome());
    int geocodes = 0;
    fetcher->geocode("Oslo", [&](std::optional<GeocodeResult> result) {
        EXPECT_FALSE(result);
        ++geocodes;
    });
    // All three results are settled by now with nothing pending at the client, yet no callback may
    // have run; they arrive only from runDue, the two fetches in the order they were called.
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(geocodes, 0);
    EXPECT_EQ(client.pendingCount(), 0u);
    queue.runDue();
    EXPECT_EQ(outcomes, (std::vector {Outcome::failed(), Outcome::unchanged()}));
    EXPECT_EQ(geocodes, 1);
}

TEST_F(WeatherFetcherTest, AnAnswerArrivingAfterTheFetcherEndedIsDropped)
{
    fetcher->fetchTemperature(40.7128, -74.006, false, false, true, collectOutcome());
    fetcher.reset();
    // Had the answer been handled, its Last-Modified header would be something to store, so the
    // empty policy keys show that a late answer leaves no trace besides the missing outcome.
    client.answerNext(Client::answer(200, metNoBody(R"("air_temperature":1)"), {{"Last-Modified", "x"}}));
    queue.runDue();
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(policyKeys().empty());
    EXPECT_EQ(client.requests().size(), 1u);
}

TEST_F(WeatherFetcherTest, AnOutcomeQueuedBeforeTheFetcherEndedIsDropped)
{
    fetcher->fetchTemperature(40.7128, -74.006, false, false, false, collectOutcome());
    // Here the answer comes before the reset, so its handling is already queued when the fetcher
    // goes. In New York a transport error otherwise leads to the NWS; the request count staying at
    // one shows that this step did not run either.
    client.answerNext(Client::transportError());
    fetcher.reset();
    queue.runDue();
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(client.requests().size(), 1u);
}

TEST_F(WeatherFetcherTest, SeveralFetchesInFlightDoNotMeet)
{
    fetcher->fetchTemperature(59.9139, 10.75, false, false, false, collectOutcome());
    fetcher->fetchTemperature(40.7128, -74.006, true, false, false, collectOutcome());
    ASSERT_EQ(client.requests().size(), 2u);
    EXPECT_EQ(client.requests()[1].url, newYorkMetNoURL);
    answerNext(Client::answer(200, metNoBody(R"("air_temperature":-5)")));
    answerNext(Client::answer(200, metNoBody(R"("air_temperature":25)")));
    queue.runDue();
    // Each answer reaches its own fetch with its own unit: the first stays −5 °C, while the second
    // asked for Fahrenheit and gets 25 × 9 / 5 + 32 = 77.
    EXPECT_EQ(outcomes, (std::vector {Outcome::value(-5), Outcome::value(77)}));
}

}  // namespace
}  // namespace vesk
