/*
 * Checks how one MET Norway request turns into a temperature, "unchanged" or a failure, and what
 * each answer books for later requests. A test fetches, answers the scripted client, collects the
 * outcome from the queue and then looks at the store or moves the clock and fetches again.
 * Freshness belongs to a URL and backoff to a host, and both outlast a single fetch, so tables
 * either clear the store between rows or let the bookings run out. `allowUnchanged` tells whether
 * the caller has a value to keep, which decides between "unchanged" and "failed" when no request
 * may be made.
 */
#include "TemperatureFetcherFixture.h"

namespace vesk {
namespace {

using test::metNoBody;
using test::osloMetNoURL;
using test::requestFor;
using Client = test::ManualHttpClient;

class TemperatureFetcherMetNoTest : public test::TemperatureFetcherFixture {
protected:
    // Uses the coordinates behind `osloMetNoURL`, so `isFresh(osloMetNoURL)` speaks of this
    // request.
    void fetchOslo(
        bool allowUnchanged, TemperatureUnit unit = TemperatureUnit::Celsius, TemperatureKind kind = TemperatureKind::Air)
    {
        fetcher->fetchFromMetNo(requestFor(59.9139, 10.75, allowUnchanged, unit, kind), collectOutcome());
    }
};

// One answer with both of its effects: `expected` is what the caller hears, `booking` what stays
// in the store. They are separate because a value can arrive without a booking, as in the last row
// of the table.
struct AnswerRow {
    const char* name;
    HttpResult answer;
    bool allowUnchanged;
    Outcome expected;
    test::Booking booking;
};

std::string deeplyNested()
{
    // The brackets balance, so the text is well-formed JSON and only its depth and shape are
    // wrong. Decoding must end in a failure and not run out of stack.
    return std::string(100'000, '[') + std::string(100'000, ']');
}

TEST_F(TemperatureFetcherMetNoTest, EachAnswerGivesItsOutcomeAndBooking)
{
    using enum test::Booking;
    const std::string good = metNoBody(R"("air_temperature":12.3,"relative_humidity":81.0,"wind_speed":3.1)");
    // A transport error outweighs a body that came with it. 429 and 503 are settled by status,
    // even with a good body, while a 500 is judged by its body and may give a value. Each hour
    // must decode although the first one supplies the reading, so a broken later hour fails the
    // whole answer. The braced results list body, response and error in that order.
    const AnswerRow rows[] = {
        {"transport error", Client::transportError(), true, Outcome::failed(), Nothing},
        {"200 without a body", Client::answerWithoutBody(200), true, Outcome::failed(), Nothing},
        {"body and a transport error", {good, std::nullopt, "reset"}, true, Outcome::failed(), Nothing},
        {"304 to a conditional request", Client::answerWithoutBody(304), true, Outcome::unchanged(), Recorded},
        {"304 to a plain request", Client::answerWithoutBody(304), false, Outcome::unchanged(), Recorded},
        {"429 with unchanged allowed", Client::answer(429, "slow down"), true, Outcome::unchanged(), BackedOff},
        {"429 without", Client::answer(429, good), false, Outcome::failed(), BackedOff},
        {"503 with unchanged allowed", Client::answerWithoutBody(503), true, Outcome::unchanged(), BackedOff},
        {"503 without", Client::answerWithoutBody(503), false, Outcome::failed(), BackedOff},
        {"garbage", Client::answer(200, "<html>Bad gateway</html>"), true, Outcome::failed(), Nothing},
        {"truncated JSON", Client::answer(200, good.substr(0, good.size() / 2)), true, Outcome::failed(), Nothing},
        {"JSON with trailing garbage", Client::answer(200, good + "}"), true, Outcome::failed(), Nothing},
        {"server error that does not decode", Client::answer(500, R"({"error":"oops"})"), true, Outcome::failed(), Nothing},
        {"top level is an array", Client::answer(200, "[]"), true, Outcome::failed(), Nothing},
        {"properties is text", Client::answer(200, R"({"properties":"none"})"), true, Outcome::failed(), Nothing},
        {"timeseries is missing", Client::answer(200, R"({"properties":{}})"), true, Outcome::failed(), Nothing},
        {"timeseries is an object", Client::answer(200, R"({"properties":{"timeseries":{}}})"), true, Outcome::failed(), Nothing},
        {"timeseries is empty", Client::answer(200, R"({"properties":{"timeseries":[]}})"), true, Outcome::failed(), Nothing},
        {"keys differ in case", Client::answer(200, R"({"Properties":{"timeseries":[]}})"), true, Outcome::failed(), Nothing},
        {"details is null", Client::answer(200, R"({"properties":{"timeseries":[{"data":{"instant":{"details":null}}}]}})"), true,
            Outcome::failed(), Nothing},
        {"no air temperature in the first hour",
            Client::answer(200,
                R"({"properties":{"timeseries":[{"data":{"instant":{"details":{"wind_speed":1}}}},)"
                R"({"data":{"instant":{"details":{"air_temperature":4}}}}]}})"),
            true, Outcome::failed(), Nothing},
        {"air temperature null", Client::answer(200, metNoBody(R"("air_temperature":null)")), true, Outcome::failed(), Nothing},
        {"air temperature as text", Client::answer(200, metNoBody(R"("air_temperature":"12.3")")), true, Outcome::failed(),
            Nothing},
        {"humidity as text", Client::answer(200, metNoBody(R"("air_temperature":1,"relative_humidity":"80")")), true,
            Outcome::failed(), Nothing},
        {"a later hour that does not decode",
            Client::answer(200, R"({"properties":{"timeseries":[{"data":{"instant":{"details":{"air_temperature":4}}}},{}]}})"),
            true, Outcome::failed(), Nothing},
        {"deeply nested arrays", Client::answer(200, deeplyNested()), true, Outcome::failed(), Nothing},
        {"decoded", Client::answer(200, good), true, Outcome::value(12.3), Recorded},
        {"decoded from a server error", Client::answer(500, good), false, Outcome::value(12.3), Recorded},
        {"whole-number temperature", Client::answer(200, metNoBody(R"("air_temperature":-7)")), true, Outcome::value(-7),
            Recorded},
        {"body without an HTTP response", {good, std::nullopt, std::nullopt}, true, Outcome::value(12.3), Nothing},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A booking left by the row before would hold this row's request back, and the assertion
        // on the pending count would fail.
        for (const auto& key : store->keys())
            ASSERT_TRUE(store->remove(key));
        fetchOslo(row.allowUnchanged);
        ASSERT_EQ(client.pendingCount(), 1u);
        answerNext(row.answer);
        EXPECT_EQ(deliveredOutcome(), row.expected);
        EXPECT_EQ(isFresh(osloMetNoURL), row.booking == test::Booking::Recorded);
        EXPECT_EQ(isBackedOff("met.test"), row.booking == test::Booking::BackedOff);
        // Stricter than the two checks above: no key under the policy prefix may remain, whatever
        // its kind.
        if (row.booking == test::Booking::Nothing) {
            EXPECT_TRUE(policyKeys().empty());
        }
    }
}

TEST_F(TemperatureFetcherMetNoTest, CoordinatesAreSentWithFourDecimals)
{
    struct Row {
        double latitude;
        double longitude;
        const char* query;
    };
    // Coordinates are rounded to four places and then written without padding zeros but with at
    // least one decimal, so 10 becomes 10.0. The sign survives rounding to zero, as -0.00004 gives
    // -0.0. Ties are not simply rounded up in decimal: 59.91385 gives 59.9139, but 12.34565 gives
    // 12.3456.
    const Row rows[] = {
        {59.91385, 10.75, "?lat=59.9139&lon=10.75"},
        {10, -10, "?lat=10.0&lon=-10.0"},
        {-0.00004, 0.00004, "?lat=-0.0&lon=0.0"},
        {12.34565, 100.00005, "?lat=12.3456&lon=100.0001"},
        {-33.8688, 151.2093, "?lat=-33.8688&lon=151.2093"},
        {0.0001, -179.99995, "?lat=0.0001&lon=-180.0"},
    };
    for (const auto& row : rows) {
        // These requests stay unanswered, since the URL can be read as soon as each one is sent.
        fetcher->fetchFromMetNo(requestFor(row.latitude, row.longitude, false), collectOutcome());
        EXPECT_EQ(lastRequestURL(), std::string("https://met.test/weatherapi/locationforecast/2.0/compact") + row.query);
    }
}

TEST_F(TemperatureFetcherMetNoTest, DeliversTheApparentTemperatureAndFahrenheitWhenAsked)
{
    struct Row {
        const char* name;
        const char* details;
        TemperatureUnit unit;
        TemperatureKind kind;
        double expected;
    };
    using enum TemperatureUnit;
    using enum TemperatureKind;
    // The figures fit air + 0.33 × vapour pressure − 0.7 × wind − 4. At 20 degrees, 50 % humidity
    // and wind 5 the pressure is about 11.661, so 20 + 3.848 − 3.5 − 4 = 16.348. At 0 degrees,
    // saturated and calm, 0.33 × 6.105 − 4 = −1.985. With wind missing or null the air temperature
    // is delivered instead, not a failure.
    const Row rows[] = {
        {"air temperature", R"("air_temperature":20,"relative_humidity":50,"wind_speed":5)", Celsius, Air, 20},
        {"feels like", R"("air_temperature":20,"relative_humidity":50,"wind_speed":5)", Celsius, FeelsLike, 16.348},
        {"feels like in Fahrenheit", R"("air_temperature":20,"relative_humidity":50,"wind_speed":5)", Fahrenheit, FeelsLike,
            61.427},
        {"Fahrenheit", R"("air_temperature":20,"relative_humidity":50,"wind_speed":5)", Fahrenheit, Air, 68},
        {"feels like, saturated and calm", R"("air_temperature":0,"relative_humidity":100,"wind_speed":0)", Celsius, FeelsLike,
            -1.985},
        {"feels like, cold and windy", R"("air_temperature":-10,"relative_humidity":70,"wind_speed":10)", Celsius, FeelsLike,
            -20.339},
        {"feels like without wind", R"("air_temperature":20,"relative_humidity":50)", Celsius, FeelsLike, 20},
        {"feels like with wind null", R"("air_temperature":20,"relative_humidity":50,"wind_speed":null)", Fahrenheit, FeelsLike,
            68},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fetchOslo(false, row.unit, row.kind);
        answerNext(Client::answer(200, metNoBody(row.details)));
        const auto outcome = deliveredOutcome();
        // Checks for an outcome and for a temperature inside it, because the next line
        // dereferences both.
        ASSERT_TRUE(outcome && outcome->temperature());
        // The tolerance is tight enough to notice early rounding: 16.348 converted to Fahrenheit
        // is 61.4264, more than 0.0005 away from the expected 61.427.
        EXPECT_NEAR(*outcome->temperature(), row.expected, 0.0005);
    }
}

TEST_F(TemperatureFetcherMetNoTest, AReadingThatLeavesTheAirTemperaturesAtAnyStepFails)
{
    struct Row {
        const char* name;
        const char* details;
        TemperatureUnit unit;
        TemperatureKind kind;
        Outcome expected;
    };
    using enum TemperatureUnit;
    using enum TemperatureKind;
    // The accepted range is -150 to 100 degrees Celsius, ends included, also when Fahrenheit is
    // asked for: 100 passes and is delivered as 212. The air temperature is checked before
    // feels-like is worked out. Air at 101 with no humidity and wind 10 would come to 101 − 7 − 4
    // = 90, inside the range, and still fails. The result is checked again: 60 degrees, saturated
    // and calm, comes to about 121. A humidity of 1e300 does no harm when wind is missing, as the
    // formula is then not used.
    const Row rows[] = {
        {"feels like at the pole of its formula", R"("air_temperature":-237.70000000001,"relative_humidity":0,"wind_speed":0)",
            Celsius, FeelsLike, Outcome::failed()},
        {"1e300", R"("air_temperature":1e300)", Celsius, Air, Outcome::failed()},
        {"1e300 in Fahrenheit", R"("air_temperature":1e300)", Fahrenheit, Air, Outcome::failed()},
        {"beyond a double", R"("air_temperature":1e400)", Celsius, Air, Outcome::failed()},
        {"below -150", R"("air_temperature":-150.01)", Celsius, Air, Outcome::failed()},
        {"above 100", R"("air_temperature":100.01)", Fahrenheit, Air, Outcome::failed()},
        {"too hot before feels like", R"("air_temperature":101,"relative_humidity":0,"wind_speed":10)", Celsius, FeelsLike,
            Outcome::failed()},
        {"feels like beyond -150", R"("air_temperature":20,"relative_humidity":50,"wind_speed":1000)", Celsius, FeelsLike,
            Outcome::failed()},
        {"feels like beyond 100", R"("air_temperature":60,"relative_humidity":100,"wind_speed":0)", Fahrenheit, FeelsLike,
            Outcome::failed()},
        {"feels like from a humidity of 1e300", R"("air_temperature":20,"relative_humidity":1e300,"wind_speed":0)", Celsius,
            FeelsLike, Outcome::failed()},
        {"-150", R"("air_temperature":-150)", Celsius, Air, Outcome::value(-150)},
        {"100 in Fahrenheit", R"("air_temperature":100)", Fahrenheit, Air, Outcome::value(212)},
        {"-150 in Fahrenheit", R"("air_temperature":-150)", Fahrenheit, Air, Outcome::value(-238)},
        {"the air is used when feels like lacks wind", R"("air_temperature":-150,"relative_humidity":1e300)", Celsius, FeelsLike,
            Outcome::value(-150)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& key : store->keys())
            ASSERT_TRUE(store->remove(key));
        fetchOslo(true, row.unit, row.kind);
        // The Last-Modified header gives a failed reading something to leave behind, so the check
        // on the policy keys below would notice it being stored.
        answerNext(Client::answer(200, metNoBody(row.details), {{"Last-Modified", "Tue, 22 Dec 2026 09:00:00 GMT"}}));
        EXPECT_EQ(deliveredOutcome(), row.expected);
        // An answer without a temperature is not booked: the next request goes out, unconditional.
        EXPECT_EQ(policyKeys().empty(), row.expected == Outcome::failed());
    }
}

TEST_F(TemperatureFetcherMetNoTest, AFreshAnswerHoldsBackTheNextRequestOnlyWhenUnchangedIsAllowed)
{
    fetchOslo(true);
    answerNext(Client::answer(200, metNoBody(R"("air_temperature":3)")));
    EXPECT_EQ(deliveredOutcome(), Outcome::value(3));

    // One second short of the 600 s that an answer without Expires stays fresh.
    clock.advance(599);
    fetchOslo(true);
    EXPECT_EQ(client.pendingCount(), 0u);
    // Even without a request, the outcome arrives through the main queue.
    EXPECT_EQ(deliveredOutcome(), Outcome::unchanged());

    // The booking still has a second to run, but a caller without a value cannot be told
    // "unchanged", so the request goes out.
    fetchOslo(false);
    EXPECT_EQ(client.pendingCount(), 1u);
    answerNext(Client::answer(200, metNoBody(R"("air_temperature":4)")));
    EXPECT_EQ(deliveredOutcome(), Outcome::value(4));
}

// The next refresh is due 600 s after the request went out, so that is when its answer must
// have gone stale, however long the answer took.
TEST_F(TemperatureFetcherMetNoTest, FreshnessCountsFromWhenTheRequestWasSent)
{
    struct Row {
        const char* name;
        HttpResult answer;
        Outcome expected;
    };
    const Row rows[] = {
        {"a value without Expires", Client::answer(200, metNoBody(R"("air_temperature":3)")), Outcome::value(3)},
        {"not modified", Client::answerWithoutBody(304), Outcome::unchanged()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const double sentAt = clock.now();
        fetchOslo(true);
        ASSERT_EQ(client.pendingCount(), 1u);
        // The delay separates the two ways of counting: from sending, freshness ends at 600 s;
        // from arrival it would last until 607 s.
        clock.advance(7);
        answerNext(row.answer);
        EXPECT_EQ(deliveredOutcome(), row.expected);

        // Set from `sentAt` and not advanced, so the 7 s of waiting are not added on top.
        clock.set(sentAt + 599.5);
        fetchOslo(true);
        EXPECT_EQ(client.pendingCount(), 0u);
        EXPECT_EQ(deliveredOutcome(), Outcome::unchanged());

        const std::size_t sentBefore = client.requests().size();
        clock.set(sentAt + 600);
        fetchOslo(true);
        EXPECT_EQ(client.requests().size(), sentBefore + 1);
        // The failure books nothing and the earlier booking has just run out, so the next row can
        // send its request without the store being cleared.
        answerNext(Client::transportError());
        EXPECT_EQ(deliveredOutcome(), Outcome::failed());
    }
}

TEST_F(TemperatureFetcherMetNoTest, ARefusalBacksOffTheHostForTwoMinutes)
{
    fetchOslo(true);
    answerNext(Client::answerWithoutBody(429));
    EXPECT_EQ(deliveredOutcome(), Outcome::unchanged());
    // What is stored is the moment the backoff ends, not its length.
    EXPECT_EQ(store->doubleForKey(RequestPolicy::backoffKey("met.test")), clock.now() + 120);

    clock.advance(119);
    // Other coordinates make another URL, which shows that the refusal covers the whole host.
    fetcher->fetchFromMetNo(requestFor(1, 2, true), collectOutcome());
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(deliveredOutcome(), Outcome::unchanged());
    // Now exactly 120 s after the refusal: the end of the backoff is no longer part of it.
    clock.advance(1);
    fetchOslo(true);
    EXPECT_EQ(client.pendingCount(), 1u);
}

// A caller with nothing on screen respects the backoff too: it hears "failed" without a request.
TEST_F(TemperatureFetcherMetNoTest, AHostInBackoffIsNotAskedWhateverTheCallerShows)
{
    // A deadline counts when it lies after now and at most 3600 s ahead. At 0 it is over; at
    // 3600.001 it is further off than a backoff may reach, so it is ignored and the request goes
    // out. Whether the caller shows a value changes what it hears, not whether the host is asked.
    const struct {
        const char* name;
        double deadlineAhead;  // seconds after now
        bool allowUnchanged;
        std::optional<Outcome> heldBack;  // none: the request goes out
    } rows[] = {
        {"a value on screen", 60, true, Outcome::unchanged()},
        {"nothing on screen", 60, false, Outcome::failed()},
        {"exactly an hour ahead, nothing on screen", 3600, false, Outcome::failed()},
        {"beyond an hour: the clock went back", 3600.001, false, std::nullopt},
        {"beyond an hour, a value on screen", 3600.001, true, std::nullopt},
        {"due now, nothing on screen", 0, false, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Written straight into the store, replacing the deadline of the row before; the clock
        // stands still throughout this test.
        ASSERT_TRUE(store->setDouble(RequestPolicy::backoffKey("met.test"), clock.now() + row.deadlineAhead));
        fetchOslo(row.allowUnchanged);
        // The count is what tells the rows apart, because a held-back caller with nothing on
        // screen and a request that meets a transport error both end in "failed".
        EXPECT_EQ(client.pendingCount(), row.heldBack ? 0u : 1u);
        if (!row.heldBack)
            answerNext(Client::transportError());
        EXPECT_EQ(deliveredOutcome(), row.heldBack.value_or(Outcome::failed()));
    }
}

// `vesk temperature --allow-unchanged` once answered "unchanged" without a request for as long
// as the clock had gone back.
TEST_F(TemperatureFetcherMetNoTest, NoBookingHoldsRequestsBackLongerThanItsLongestSpan)
{
    const HttpResult foreverFresh
        = Client::answer(200, metNoBody(R"("air_temperature":3)"), {{"Expires", "Fri, 31 Dec 9999 23:59:59 GMT"}});
    // Expires in 9999 is cut to one day: 86399 s later the answer still holds requests back, at
    // 86400 s it does not. With the clock a day back, that booking would end 172800 s ahead, more
    // than a day, so it is not followed. The refusal's deadline would then be 86520 s ahead,
    // beyond the hour allowed to a backoff.
    const struct {
        const char* name;
        HttpResult answer;
        double later;  // seconds after the first request; negative when the clock went back
        bool asks;
    } rows[] = {
        {"Expires in 9999, a minute later", foreverFresh, 60, false},
        {"Expires in 9999, a second less than a day later", foreverFresh, 86399, false},
        {"Expires in 9999, a day later", foreverFresh, 86400, true},
        {"Expires in 9999, the clock a day back", foreverFresh, -86400, true},
        {"a refusal, a minute later", Client::answerWithoutBody(429), 60, false},
        {"a refusal, the clock a day back", Client::answerWithoutBody(503), -86400, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& key : store->keys())
            ASSERT_TRUE(store->remove(key));
        const double start = clock.now();
        fetchOslo(true);
        answerNext(row.answer);
        ASSERT_TRUE(deliveredOutcome());

        clock.set(start + row.later);
        fetchOslo(true);
        EXPECT_EQ(client.pendingCount(), row.asks ? 1u : 0u);
        // A 304 gives "unchanged", the same outcome as being held back, so the count above is the
        // real check of `asks`.
        if (row.asks)
            answerNext(Client::answerWithoutBody(304));
        EXPECT_EQ(deliveredOutcome(), Outcome::unchanged());
        // Puts the clock back so that the offsets of the next row start from the same moment.
        clock.set(start);
    }
}

TEST_F(TemperatureFetcherMetNoTest, ConditionalRequestsCarryTheLastModifiedOfTheirUrl)
{
    fetchOslo(true);
    EXPECT_FALSE(lastRequestHeader("If-Modified-Since"));
    answerNext(Client::answer(200, metNoBody(R"("air_temperature":3)"), {{"Last-Modified", "Tue, 22 Dec 2026 09:00:00 GMT"}}));
    EXPECT_EQ(deliveredOutcome(), Outcome::value(3));
    // Lets the freshness run out; until then a caller that allows "unchanged" would cause no
    // request whose headers could be read.
    clock.advance(600);

    fetchOslo(true);
    EXPECT_EQ(lastRequestHeader("If-Modified-Since"), "Tue, 22 Dec 2026 09:00:00 GMT");
    answerNext(Client::answerWithoutBody(304));
    EXPECT_EQ(deliveredOutcome(), Outcome::unchanged());

    // The stored date is left out here, since a 304 would bring no temperature to a caller that
    // has none.
    fetchOslo(false);
    EXPECT_FALSE(lastRequestHeader("If-Modified-Since"));
    clock.advance(600);
    // 59.91391 rounds to 59.9139, so this is the same URL and finds its date, which the 304 in
    // between did not remove. 59.914 below is another URL and has no date of its own.
    fetcher->fetchFromMetNo(requestFor(59.91391, 10.75, true), collectOutcome());
    EXPECT_EQ(lastRequestURL(), osloMetNoURL);
    EXPECT_TRUE(lastRequestHeader("If-Modified-Since"));
    fetcher->fetchFromMetNo(requestFor(59.914, 10.75, true), collectOutcome());
    EXPECT_FALSE(lastRequestHeader("If-Modified-Since"));
}

TEST_F(TemperatureFetcherMetNoTest, ALastModifiedWithBytesOutsidePrintableAsciiIsNotSentBack)
{
    // One row for each kind of unwanted byte: above ASCII, a control character, a line break, a
    // tab and UTF-8 text. A line break sent back would start a new header line, so such a value
    // has to be dropped as a whole.
    const char* rows[] = {"Tue, 22 Dec 2026 09:00:00 GMT\x80", "Tue, 22 Dec\x01 2026 09:00:00 GMT",
        "Tue, 22 Dec 2026 09:00:00 GMT\r\nX-Injected: 1", "Tue,\t22 Dec 2026 09:00:00 GMT", "caf\xC3\xA9"};
    for (const char* lastModified : rows) {
        // Prints the value with its unprintable bytes escaped, so the trace stays readable.
        SCOPED_TRACE(testing::PrintToString(std::string(lastModified)));
        fetchOslo(true);
        // A good date is stored first, so that the later check shows the unusable one removing it
        // and not merely failing to replace it.
        answerNext(
            Client::answer(200, metNoBody(R"("air_temperature":3)"), {{"Last-Modified", "Mon, 21 Dec 2026 09:00:00 GMT"}}));
        EXPECT_EQ(deliveredOutcome(), Outcome::value(3));
        clock.advance(600);
        fetchOslo(true);
        EXPECT_EQ(lastRequestHeader("If-Modified-Since"), "Mon, 21 Dec 2026 09:00:00 GMT");
        answerNext(Client::answer(200, metNoBody(R"("air_temperature":4)"), {{"Last-Modified", lastModified}}));
        // The unusable header costs the caller nothing: the temperature from the same answer is
        // delivered.
        EXPECT_EQ(deliveredOutcome(), Outcome::value(4));
        clock.advance(600);

        fetchOslo(true);
        EXPECT_FALSE(lastRequestHeader("If-Modified-Since"));
        answerNext(Client::answerWithoutBody(304));
        EXPECT_EQ(deliveredOutcome(), Outcome::unchanged());
        // Ends the freshness booked by the 304, so that the next row's first request goes out.
        clock.advance(600);
    }
}

TEST_F(TemperatureFetcherMetNoTest, AnEndpointThatIsNoUrlFailsWithoutARequest)
{
    // Overrides the fixture's address after the fetcher was built, and the fetch still sees it, so
    // the address is not fixed at construction.
    const test::ScopedEnvironment broken("VESK_MET_NORWAY_URL", "met norway");
    fetchOslo(false);
    EXPECT_EQ(client.pendingCount(), 0u);
    // The failure must wait for the main queue, so a caller is not called back from inside its own
    // fetch call.
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(deliveredOutcome(), Outcome::failed());
}

}  // namespace
}  // namespace vesk
