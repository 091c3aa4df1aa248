/*
 * Checks the two-step fetch from the US National Weather Service: a points request names the
 * place, its answer carries a link, and a second request to that link brings the hourly forecast.
 * Tests therefore answer the client twice, first with `goodPoints` and then with the answer under
 * test, before they collect the outcome. A successful forecast books freshness for both URLs,
 * while a refusal of either request books a backoff for their common host. The remaining tests
 * cover the area served, which links are followed and the moment from which freshness counts.
 */
#include "TemperatureFetcherFixture.h"

#include <cmath>
#include <ctime>

namespace vesk {
namespace {

using test::forecastBody;
using test::newYorkForecastURL;
using test::newYorkPointsURL;
using test::pointsBody;
using test::requestFor;
using Client = test::ManualHttpClient;

// The inner quotes make the link a JSON string. It has to equal `newYorkForecastURL`, which the
// tests expect as the second request.
const std::string goodPoints = pointsBody(R"("https://nws.test/gridpoints/OKX/33,35/forecast/hourly")");

class TemperatureFetcherNWSTest : public test::TemperatureFetcherFixture {
protected:
    // Takes no temperature kind, so the fetches made through it ask for the air temperature.
    void fetchNewYork(bool allowUnchanged, TemperatureUnit unit = TemperatureUnit::Celsius)
    {
        fetcher->fetchFromNWS(requestFor(40.7128, -74.006, allowUnchanged, unit), collectOutcome());
    }
};

TEST_F(TemperatureFetcherNWSTest, OnlyPlacesInsideTheBoxAreAsked)
{
    struct Row {
        double latitude;
        double longitude;
        bool inside;
    };
    // The box runs from 17 to 72 degrees latitude and from -180 to -65 longitude, edges included.
    // NaN needs rows of its own: its comparisons are false, so a test written as "outside if below
    // or above" would let it in.
    const Row rows[] = {
        {40.7128, -74.006, true},
        {17.0, -100, true},
        {72.0, -100, true},
        {40, -180.0, true},
        {40, -65.0, true},
        {16.99, -100, false},
        {16.9, -100, false},
        {72.01, -100, false},
        {40, -64.99, false},
        {40, -64.8, false},
        {40, -180.01, false},
        {59.9139, 10.75, false},
        {std::nan(""), -100, false},
        {40, std::nan(""), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.latitude << "," << row.longitude);
        EXPECT_EQ(TemperatureFetcher::isInsideNWSArea({row.latitude, row.longitude}), row.inside);
        const std::size_t before = client.requests().size();
        fetcher->fetchFromNWS(requestFor(row.latitude, row.longitude, false), collectOutcome());
        // The fetch has to agree with the predicate above: outside the box no request is made and
        // the caller hears "failed".
        EXPECT_EQ(client.requests().size(), before + (row.inside ? 1 : 0));
        if (!row.inside) {
            EXPECT_EQ(deliveredOutcome(), Outcome::failed());
        }
        // Rows inside the box have left a request open. It is ended and its outcome thrown away,
        // because a leftover would break the next row's expectation of a single outcome.
        while (client.pendingCount())
            client.answerNext(Client::transportError());
        queue.runDue();
        outcomes.clear();
    }
}

TEST_F(TemperatureFetcherNWSTest, ThePointsRequestNamesTheCellAndIsNeverConditional)
{
    // Plants a date for the points URL, so the missing header below comes from a rule and not from
    // an empty store. A 304 here would bring no link to go on with.
    ASSERT_TRUE(store->setString(RequestPolicy::key("lm", newYorkPointsURL), "Tue, 22 Dec 2026 09:00:00 GMT"));
    fetchNewYork(true);
    EXPECT_EQ(lastRequestURL(), newYorkPointsURL);
    EXPECT_EQ(lastRequestHeader("User-Agent"), RequestSender::userAgent());
    EXPECT_FALSE(lastRequestHeader("If-Modified-Since"));
}

// Describes an answer to the first request. As these fetches end there, the rows book either
// nothing or a backoff.
struct PointsRow {
    const char* name;
    HttpResult answer;
    bool allowUnchanged;
    Outcome expected;
    test::Booking booking;
};

TEST_F(TemperatureFetcherNWSTest, APointsAnswerWithoutAUsableLinkEndsTheFetch)
{
    using enum test::Booking;
    const PointsRow rows[] = {
        {"429 with unchanged allowed", Client::answer(429, goodPoints), true, Outcome::unchanged(), BackedOff},
        {"503 without", Client::answerWithoutBody(503), false, Outcome::failed(), BackedOff},
        {"transport error", Client::transportError(), true, Outcome::failed(), Nothing},
        {"304 is no answer here", Client::answerWithoutBody(304), true, Outcome::failed(), Nothing},
        {"garbage", Client::answer(200, "\x01\x02 not json"), true, Outcome::failed(), Nothing},
        {"truncated", Client::answer(200, goodPoints.substr(0, 30)), true, Outcome::failed(), Nothing},
        {"no forecastHourly", Client::answer(200, R"({"properties":{"forecast":"https://nws.test/x"}})"), true, Outcome::failed(),
            Nothing},
        {"forecastHourly null", Client::answer(200, pointsBody("null")), true, Outcome::failed(), Nothing},
        {"forecastHourly a number", Client::answer(200, pointsBody("42")), true, Outcome::failed(), Nothing},
        {"link that is no URL", Client::answer(200, pointsBody(R"("/gridpoints/OKX/33,35/forecast/hourly")")), true,
            Outcome::failed(), Nothing},
        {"link over http", Client::answer(200, pointsBody(R"("http://nws.test/gridpoints/OKX/33,35/forecast/hourly")")), true,
            Outcome::failed(), Nothing},
        {"link to another host", Client::answer(200, pointsBody(R"("https://nws.test.example/gridpoints/OKX")")), true,
            Outcome::failed(), Nothing},
        {"host differs in case", Client::answer(200, pointsBody(R"("https://NWS.test/gridpoints/OKX")")), true, Outcome::failed(),
            Nothing},
        {"link with a user", Client::answer(200, pointsBody(R"("https://user@nws.test/gridpoints/OKX/33,35/forecast/hourly")")),
            true, Outcome::failed(), Nothing},
        {"link with a NUL",
            Client::answer(200, pointsBody(R"("https://nws.test/gridpoints/OKX/33,35/forecast/hourly\u0000@x.test/")")), true,
            Outcome::failed(), Nothing},
        {"link with a space", Client::answer(200, pointsBody(R"("https://nws.test/gridpoints/OKX/33,35/forecast/hourly x")")),
            true, Outcome::failed(), Nothing},
        {"link with a letter outside ASCII", Client::answer(200, pointsBody(R"("https://nws.test/gridpoints/OKX/\u00e9")")), true,
            Outcome::failed(), Nothing},
        {"link with a user and password",
            Client::answer(200, pointsBody(R"("https://user:pw@nws.test/gridpoints/OKX/33,35/forecast/hourly")")), false,
            Outcome::failed(), Nothing},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& key : store->keys())
            ASSERT_TRUE(store->remove(key));
        const std::size_t before = client.requests().size();
        fetchNewYork(row.allowUnchanged);
        answerNext(row.answer);
        // One request more means the points request alone; following the link would make it two.
        EXPECT_EQ(client.requests().size(), before + 1);
        EXPECT_EQ(deliveredOutcome(), row.expected);
        EXPECT_EQ(isBackedOff("nws.test"), row.booking == test::Booking::BackedOff);
        // The points URL gets no freshness from a points answer alone, or later fetches would be
        // held back without a temperature having been read.
        EXPECT_FALSE(isFresh(newYorkPointsURL));
    }
}

// Describes an answer to the second request; `unit` is what the caller asks for, independent of
// the unit named in the body.
struct ForecastRow {
    const char* name;
    HttpResult answer;
    bool allowUnchanged;
    TemperatureUnit unit;
    Outcome expected;
    test::Booking booking;
};

TEST_F(TemperatureFetcherNWSTest, TheForecastAnswerGivesItsOutcomeAndBooking)
{
    using enum test::Booking;
    using enum TemperatureUnit;
    // 68 F is (68 − 32) × 5 / 9 = 20 C, a pair that converts without a remainder in both
    // directions.
    const std::string fahrenheit68 = forecastBody(R"({"number":1,"temperature":68,"temperatureUnit":"F"})");
    // The first period supplies the value, but each one must decode. F is accepted in either case
    // and another unit is read as Celsius, so -3 with unit K is delivered as -3. The range is
    // again -150 to 100 degrees Celsius, ends included: 212 F is 100 and passes, 213 F is about
    // 100.6 and fails; -238 F is -150 and passes, -239 F fails.
    const ForecastRow rows[] = {
        {"304", Client::answerWithoutBody(304), true, Celsius, Outcome::unchanged(), Recorded},
        {"304 to a plain request", Client::answerWithoutBody(304), false, Celsius, Outcome::unchanged(), Recorded},
        {"429 with unchanged allowed", Client::answerWithoutBody(429), true, Celsius, Outcome::unchanged(), BackedOff},
        {"503 without", Client::answer(503, fahrenheit68), false, Celsius, Outcome::failed(), BackedOff},
        {"transport error", Client::transportError(), true, Celsius, Outcome::failed(), Nothing},
        {"no body", Client::answerWithoutBody(200), true, Celsius, Outcome::failed(), Nothing},
        {"truncated", Client::answer(200, fahrenheit68.substr(0, fahrenheit68.size() - 3)), true, Celsius, Outcome::failed(),
            Nothing},
        {"periods missing", Client::answer(200, R"({"properties":{}})"), true, Celsius, Outcome::failed(), Nothing},
        {"periods empty", Client::answer(200, forecastBody("")), true, Celsius, Outcome::failed(), Nothing},
        {"unit missing", Client::answer(200, forecastBody(R"({"temperature":68})")), true, Celsius, Outcome::failed(), Nothing},
        {"temperature null", Client::answer(200, forecastBody(R"({"temperature":null,"temperatureUnit":"F"})")), true, Celsius,
            Outcome::failed(), Nothing},
        {"temperature as text", Client::answer(200, forecastBody(R"({"temperature":"68","temperatureUnit":"F"})")), true, Celsius,
            Outcome::failed(), Nothing},
        {"a later period broken",
            Client::answer(200, forecastBody(R"({"temperature":68,"temperatureUnit":"F"},{"temperature":1})")), true, Celsius,
            Outcome::failed(), Nothing},
        {"68 F in Celsius", Client::answer(200, fahrenheit68), true, Celsius, Outcome::value(20), Recorded},
        {"68 F in Fahrenheit", Client::answer(200, fahrenheit68), true, Fahrenheit, Outcome::value(68), Recorded},
        {"lower-case unit", Client::answer(200, forecastBody(R"({"temperature":68,"temperatureUnit":"f"})")), false, Celsius,
            Outcome::value(20), Recorded},
        {"20 C in Fahrenheit", Client::answer(200, forecastBody(R"({"temperature":20,"temperatureUnit":"C"})")), false,
            Fahrenheit, Outcome::value(68), Recorded},
        {"20 C in Celsius", Client::answer(200, forecastBody(R"({"temperature":20.5,"temperatureUnit":"C"})")), false, Celsius,
            Outcome::value(20.5), Recorded},
        {"another unit counts as Celsius", Client::answer(200, forecastBody(R"({"temperature":-3,"temperatureUnit":"K"})")),
            false, Celsius, Outcome::value(-3), Recorded},
        {"decoded from a server error", Client::answer(500, fahrenheit68), false, Fahrenheit, Outcome::value(68), Recorded},
        {"1e300 F", Client::answer(200, forecastBody(R"({"temperature":1e300,"temperatureUnit":"F"})")), true, Fahrenheit,
            Outcome::failed(), Nothing},
        {"1e300 C in Fahrenheit", Client::answer(200, forecastBody(R"({"temperature":1e300,"temperatureUnit":"C"})")), true,
            Fahrenheit, Outcome::failed(), Nothing},
        {"213 F", Client::answer(200, forecastBody(R"({"temperature":213,"temperatureUnit":"F"})")), true, Celsius,
            Outcome::failed(), Nothing},
        {"-239 F", Client::answer(200, forecastBody(R"({"temperature":-239,"temperatureUnit":"F"})")), true, Fahrenheit,
            Outcome::failed(), Nothing},
        {"101 C", Client::answer(200, forecastBody(R"({"temperature":101,"temperatureUnit":"C"})")), true, Fahrenheit,
            Outcome::failed(), Nothing},
        {"212 F", Client::answer(200, forecastBody(R"({"temperature":212,"temperatureUnit":"F"})")), true, Celsius,
            Outcome::value(100), Recorded},
        {"-238 F", Client::answer(200, forecastBody(R"({"temperature":-238,"temperatureUnit":"F"})")), true, Celsius,
            Outcome::value(-150), Recorded},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& key : store->keys())
            ASSERT_TRUE(store->remove(key));
        fetchNewYork(row.allowUnchanged, row.unit);
        answerNext(Client::answer(200, goodPoints));
        // Makes sure that the link was followed, so that `row.answer` goes to the forecast
        // request.
        ASSERT_EQ(lastRequestURL(), newYorkForecastURL);
        answerNext(row.answer);
        EXPECT_EQ(deliveredOutcome(), row.expected);
        EXPECT_EQ(isFresh(newYorkForecastURL), row.booking == test::Booking::Recorded);
        // The points URL is booked along with the forecast, since the next fetch starts by asking
        // about the points URL and would otherwise go out every time.
        EXPECT_EQ(isFresh(newYorkPointsURL), row.booking == test::Booking::Recorded);
        EXPECT_EQ(isBackedOff("nws.test"), row.booking == test::Booking::BackedOff);
    }
}

TEST_F(TemperatureFetcherNWSTest, TheForecastRequestIsConditionalWhenUnchangedIsAllowed)
{
    ASSERT_TRUE(store->setString(RequestPolicy::key("lm", newYorkForecastURL), "Tue, 22 Dec 2026 09:00:00 GMT"));
    fetchNewYork(false);
    answerNext(Client::answer(200, goodPoints));
    EXPECT_FALSE(lastRequestHeader("If-Modified-Since"));
    // Ends the first fetch without booking anything, so the second one gets as far as its own
    // forecast request.
    answerNext(Client::transportError());

    // The same stored date is used now, because this caller can make do with "unchanged".
    fetchNewYork(true);
    answerNext(Client::answer(200, goodPoints));
    EXPECT_EQ(lastRequestHeader("If-Modified-Since"), "Tue, 22 Dec 2026 09:00:00 GMT");
    EXPECT_EQ(lastRequestHeader("User-Agent"), RequestSender::userAgent());
}

TEST_F(TemperatureFetcherNWSTest, AForecastRefusalHoldsBackThePointsRequestOfTheSameHost)
{
    fetchNewYork(true);
    answerNext(Client::answer(200, goodPoints));
    // The refusal meets the second request, but it is booked for the host, which the points
    // request shares.
    answerNext(Client::answerWithoutBody(503));
    EXPECT_EQ(deliveredOutcome(), Outcome::unchanged());

    clock.advance(119);
    fetchNewYork(true);
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(deliveredOutcome(), Outcome::unchanged());
    // Completes the 120 s of the backoff, after which the points request goes out again.
    clock.advance(1);
    fetchNewYork(true);
    EXPECT_EQ(client.pendingCount(), 1u);
}

// The backoff may be booked by another process, even while the points answer is on its way.
TEST_F(TemperatureFetcherNWSTest, AHostInBackoffIsNotAskedWhateverTheCallerShows)
{
    // The two moments need separate checks in the fetcher: one before the points request, and
    // another before the forecast request, as the store may have changed in between.
    enum class Booked { BeforeThePointsRequest, WhileThePointsAnswerCame };
    using enum Booked;
    const struct {
        const char* name;
        Booked booked;
        bool allowUnchanged;
        Outcome expected;
        std::size_t requests;
    } rows[] = {
        {"before the points request, a value on screen", BeforeThePointsRequest, true, Outcome::unchanged(), 0},
        {"before the points request, nothing on screen", BeforeThePointsRequest, false, Outcome::failed(), 0},
        {"while the points answer came, a value on screen", WhileThePointsAnswerCame, true, Outcome::unchanged(), 1},
        {"while the points answer came, nothing on screen", WhileThePointsAnswerCame, false, Outcome::failed(), 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& key : store->keys())
            ASSERT_TRUE(store->remove(key));
        const std::size_t before = client.requests().size();
        if (row.booked == BeforeThePointsRequest)
            RequestPolicy::backOff(*store, newYorkPointsURL, clock.now());
        fetchNewYork(row.allowUnchanged);
        // Booked after the points request left and before its answer is handed over. The answer
        // itself is good, so a single request in total shows that the link was not followed.
        if (row.booked == WhileThePointsAnswerCame) {
            RequestPolicy::backOff(*store, newYorkPointsURL, clock.now());
            answerNext(Client::answer(200, goodPoints));
        }
        EXPECT_EQ(client.pendingCount(), 0u);
        EXPECT_EQ(client.requests().size(), before + row.requests);
        EXPECT_EQ(deliveredOutcome(), row.expected);
    }
}

TEST_F(TemperatureFetcherNWSTest, AForecastThatExpiresLaterKeepsThePlaceFreshUntilThen)
{
    fetchNewYork(true);
    answerNext(Client::answer(200, goodPoints));
    // Rounded down because an HTTP date has whole seconds, and 1200 s ahead so that it lies
    // clearly beyond the usual 600 s.
    const double expires = std::floor(clock.now()) + 1200;
    char text[64];
    const time_t seconds = static_cast<time_t>(expires);
    // `gmtime` gives UTC, which the literal GMT in the format requires.
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&seconds));
    answerNext(Client::answer(200, forecastBody(R"({"temperature":50,"temperatureUnit":"F"})"), {{"Expires", text}}));
    EXPECT_EQ(deliveredOutcome(), Outcome::value(10));

    // About 1199 s after the fetch: the booking without Expires would have run out long before, so
    // the header is what holds this request back.
    clock.set(expires - 1);
    fetchNewYork(true);
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(deliveredOutcome(), Outcome::unchanged());
    // At the very second named by Expires the answer counts as stale.
    clock.set(expires);
    fetchNewYork(true);
    EXPECT_EQ(client.pendingCount(), 1u);
}

// The refresh asks about the points URL, due 600 s after the points request went out; the two
// answers may take their time.
TEST_F(TemperatureFetcherNWSTest, FreshnessCountsFromWhenThePointsRequestWasSent)
{
    const double sentAt = clock.now();
    fetchNewYork(true);
    // The two delays of 4 s tell the possible starting points apart: counted from the points
    // request freshness ends at 600 s, from the forecast request at 604 s, from the last answer at
    // 608 s.
    clock.advance(4);
    answerNext(Client::answer(200, goodPoints));
    clock.advance(4);
    answerNext(Client::answer(200, forecastBody(R"({"temperature":50,"temperatureUnit":"F"})")));
    EXPECT_EQ(deliveredOutcome(), Outcome::value(10));

    clock.set(sentAt + 599.5);
    fetchNewYork(true);
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(deliveredOutcome(), Outcome::unchanged());
    clock.set(sentAt + 600);
    fetchNewYork(true);
    // The new round starts with the points request again; the link from the earlier answer is not
    // reused.
    EXPECT_EQ(lastRequestURL(), newYorkPointsURL);
    EXPECT_EQ(client.pendingCount(), 1u);
}

}  // namespace
}  // namespace vesk
