/*
 * Exercises the rules that decide when a URL may be requested again, with a settings store as
 * their memory. A refusal stores a deadline and a ladder step under the URL's host, while an
 * answer stores an expiry and a Last-Modified under a hash of the URL. A request is allowed when
 * neither a backoff nor a fresh answer stands in its way. The tests drive backOff and record, or
 * write entries straight into the store, and then query at chosen moments. Time is passed in as an
 * argument, so nothing here waits.
 */
#include "saver/weather/RequestPolicy.h"

#include "platform/settings/SqliteSettingsSuite.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace vesk {
namespace {

// Both URLs share a host and differ in their query, which tells state kept per host (the backoff)
// from state kept per URL (expiry and Last-Modified).
constexpr const char* forecastURL = "https://api.met.no/weatherapi/locationforecast/2.0/compact?lat=59.9139&lon=10.75";
constexpr const char* otherURLOnTheHost = "https://api.met.no/weatherapi/locationforecast/2.0/compact?lat=1.0&lon=2.0";
constexpr double sixNovember1994 = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT

class RequestPolicyTest : public testing::Test {
protected:
    // Reads an entry as a double whether it was stored as a double or an integer, and gives
    // nothing for an absent key. An entry of another type makes std::get throw, so call it only
    // where a number or nothing is expected.
    [[nodiscard]] std::optional<double> number(const std::string& key) const
    {
        const auto value = store->object(key);
        if (!value)
            return std::nullopt;
        return std::holds_alternative<double>(*value) ? std::get<double>(*value)
                                                      : static_cast<double>(std::get<std::int64_t>(*value));
    }
    [[nodiscard]] std::optional<double> expiry(const std::string& url = forecastURL) const
    {
        return number(RequestPolicy::key("exp", url));
    }
    [[nodiscard]] std::optional<double> backoffDeadline() const { return number(RequestPolicy::backoffKey("api.met.no")); }
    [[nodiscard]] std::optional<double> backoffStep() const { return number(RequestPolicy::backoffStepKey("api.met.no")); }

    // Must stay declared before the store: members are built in order and destroyed in reverse, so
    // the folder exists before the store opens in it and outlives the store.
    test::SettingsSandbox sandbox;
    std::unique_ptr<SettingsSuite> store = SqliteSettingsSuite::open(sandbox.suitePath("app.vesk.vesk"));
    // The tests' clock, in seconds. It is a whole number, so sums such as now + 120 are exact in a
    // double and can be compared with EXPECT_EQ.
    double now = 1'700'000'000;
};

// The hash is part of the stored key, in decimal. Were it to change between builds, entries
// written earlier would no longer be found, so known FNV-1a results are spelled out here instead
// of being computed.
TEST_F(RequestPolicyTest, KeysCarryTheStableFnv1aHashOfTheWholeUrlText)
{
    EXPECT_EQ(RequestPolicy::urlHash(""), 14695981039346656037ull);
    EXPECT_EQ(RequestPolicy::urlHash("a"), 12638187200555641996ull);
    EXPECT_EQ(RequestPolicy::key("lm", "a"), "vesk.http.lm.12638187200555641996");
    EXPECT_EQ(RequestPolicy::key("exp", forecastURL), RequestPolicy::key("exp", forecastURL));
    EXPECT_NE(RequestPolicy::key("exp", forecastURL), RequestPolicy::key("exp", otherURLOnTheHost));
    // The text is hashed, not its meaning: 10.0 and 10.00 are the same latitude but get separate
    // entries, so callers must format coordinates the same way each time.
    EXPECT_NE(RequestPolicy::key("exp", "https://h/?lat=10.0"), RequestPolicy::key("exp", "https://h/?lat=10.00"));
    EXPECT_EQ(RequestPolicy::backoffKey("api.met.no"), "vesk.http.backoff.api.met.no");
    EXPECT_EQ(RequestPolicy::backoffStepKey("api.met.no"), "vesk.http.backoffStep.api.met.no");
}

// The step doubles with each refusal and the delay is 60 seconds times the step: 2 gives 120, 32
// gives 1920. Step 64 would give 3840, which is cut to 3600, and the step itself stays at 64. The
// delay counts from the time passed in, not from the previous deadline, which is why an unchanged
// now works here.
TEST_F(RequestPolicyTest, ConsecutiveRefusalsClimbTheLadderToAnHour)
{
    const double delays[] = {120, 240, 480, 960, 1920, 3600, 3600};
    const double steps[] = {2, 4, 8, 16, 32, 64, 64};
    for (std::size_t i = 0; i < std::size(delays); ++i) {
        RequestPolicy::backOff(*store, forecastURL, now);
        EXPECT_EQ(backoffDeadline(), now + delays[i]) << "refusal " << i + 1;
        EXPECT_EQ(backoffStep(), steps[i]) << "refusal " << i + 1;
    }
}

TEST_F(RequestPolicyTest, ABackoffHoldsBackEveryUrlOfTheHostUntilItsDeadline)
{
    RequestPolicy::backOff(*store, forecastURL, now);
    EXPECT_FALSE(RequestPolicy::mayRequest(*store, forecastURL, now));
    // The refusal came from forecastURL, yet its sibling is held back too, up to but not including
    // second 120. A different host is free at once.
    EXPECT_FALSE(RequestPolicy::mayRequest(*store, otherURLOnTheHost, now + 119.9));
    EXPECT_TRUE(RequestPolicy::mayRequest(*store, otherURLOnTheHost, now + 120));
    EXPECT_TRUE(RequestPolicy::mayRequest(*store, "https://api.weather.gov/points/40.0,-74.0", now));
}

TEST_F(RequestPolicyTest, AUsableAnswerEndsTheBackoffAndTheLadderStartsAgain)
{
    // Three refusals leave the step at 8. Without the reset the next delay would be 960 seconds;
    // after it the ladder begins at 120 again.
    for (int i = 0; i < 3; ++i)
        RequestPolicy::backOff(*store, forecastURL, now);
    // A 304 counts as a usable answer although it has no body, and coming from the other URL it
    // still clears the backoff of the shared host.
    RequestPolicy::record(*store, HttpResponse {304, {}}, otherURLOnTheHost, now);
    EXPECT_FALSE(backoffDeadline());
    EXPECT_FALSE(backoffStep());
    RequestPolicy::backOff(*store, forecastURL, now);
    EXPECT_EQ(backoffDeadline(), now + 120);
}

TEST_F(RequestPolicyTest, AMistypedStepCountsAsAbsent)
{
    ASSERT_TRUE(store->setString(RequestPolicy::backoffStepKey("api.met.no"), "many"));
    RequestPolicy::backOff(*store, forecastURL, now);
    EXPECT_EQ(backoffStep(), 2);
    // An integer is accepted as a step, but a huge one must be limited before it is doubled: 2^62
    // times 2 does not fit a signed 64-bit integer. The result is the top step, 64.
    ASSERT_TRUE(store->setInteger(RequestPolicy::backoffStepKey("api.met.no"), std::int64_t {1} << 62));
    RequestPolicy::backOff(*store, forecastURL, now);
    EXPECT_EQ(backoffStep(), 64);
}

// With no host there is no key to store a backoff under, so the refusal leaves no trace and the
// request stays allowed.
TEST_F(RequestPolicyTest, AUrlWithoutHostHasNoBackoff)
{
    RequestPolicy::backOff(*store, "not a url", now);
    EXPECT_TRUE(store->keys().empty());
    EXPECT_TRUE(RequestPolicy::mayRequest(*store, "not a url", now));
}

struct ExpiresRow {
    const char* name;
    HttpHeaders headers;
    double freshSeconds;
};

// The expiry is the Expires date kept between now + 600 and now + 86400. A date five minutes ahead
// is raised to 600 seconds, one in the year 9999 is lowered to a day, and a missing or unreadable
// date gives 600.
TEST_F(RequestPolicyTest, AnAnswerIsFreshForTenMinutesOrUntilALaterExpires)
{
    // Two hours before the date in the first rows, so that a correctly read date gives 7200, which
    // neither limit could produce by accident.
    now = sixNovember1994 - 7200;
    const ExpiresRow rows[] = {
        {"no Expires", {}, 600},
        {"preferred form two hours ahead", {{"Expires", "Sun, 06 Nov 1994 08:49:37 GMT"}}, 7200},
        {"obsolete form two hours ahead", {{"expires", "Sunday, 06-Nov-94 08:49:37 GMT"}}, 7200},
        {"ANSI C form two hours ahead", {{"EXPIRES", "Sun Nov  6 08:49:37 1994"}}, 7200},
        {"in the past", {{"Expires", "Sun, 06 Nov 1994 04:49:37 GMT"}}, 600},
        {"five minutes ahead", {{"Expires", "Sun, 06 Nov 1994 06:54:37 GMT"}}, 600},
        {"the value 0", {{"Expires", "0"}}, 600},
        {"garbage", {{"Expires", "tomorrow-ish"}}, 600},
        {"a second less than a day ahead", {{"Expires", "Mon, 07 Nov 1994 06:49:36 GMT"}}, 86399},
        {"exactly a day ahead", {{"Expires", "Mon, 07 Nov 1994 06:49:37 GMT"}}, 86400},
        {"a day and a second ahead", {{"Expires", "Mon, 07 Nov 1994 06:49:38 GMT"}}, 86400},
        {"the year 9999", {{"Expires", "Fri, 31 Dec 9999 23:59:59 GMT"}}, 86400},
    };
    for (const auto& row : rows) {
        // Each answer overwrites the expiry of the row before, even with an earlier one, so the
        // rows don't depend on their order.
        RequestPolicy::record(*store, HttpResponse {200, row.headers}, forecastURL, now);
        EXPECT_EQ(expiry(), now + row.freshSeconds) << row.name;
        EXPECT_FALSE(RequestPolicy::mayRequest(*store, forecastURL, now + row.freshSeconds - 1)) << row.name;
        EXPECT_TRUE(RequestPolicy::mayRequest(*store, forecastURL, now + row.freshSeconds)) << row.name;
    }
}

// A deadline further ahead than it can ever be set means the clock went back since.
TEST_F(RequestPolicyTest, ADeadlineHoldsOnlyWhileItLiesAtMostItsLongestSpanAhead)
{
    enum class Deadline { Backoff, Freshness };
    using enum Deadline;
    // Every ordered comparison with NaN is false, so the check must be phrased as "after now and
    // at most the span ahead". Phrased as a rejection of values out of range, it would let NaN
    // through.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        Deadline deadline;
        double ahead;  // seconds after now
        bool holds;
    } rows[] = {
        {"backoff just passed", Backoff, -0.001, false},
        {"backoff due now", Backoff, 0, false},
        {"backoff a millisecond ahead", Backoff, 0.001, true},
        {"backoff exactly an hour ahead", Backoff, 3600, true},
        {"backoff a millisecond beyond an hour", Backoff, 3600.001, false},
        {"backoff of a clock set back a day", Backoff, 86400 + 120, false},
        {"backoff NaN", Backoff, nan, false},
        {"backoff infinitely far", Backoff, infinity, false},
        {"freshness due now", Freshness, 0, false},
        {"freshness beyond an hour", Freshness, 3600.001, true},
        {"freshness exactly a day ahead", Freshness, 86400, true},
        {"freshness a millisecond beyond a day", Freshness, 86400.001, false},
        {"freshness until the year 9999", Freshness, 253402300799 - now, false},
        {"freshness NaN", Freshness, nan, false},
        {"freshness infinitely far", Freshness, infinity, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Empties the store so that the row's own deadline is the sole entry. No send time is
        // stored either, so the freshness rows rest on the expiry alone.
        for (const auto& key : store->keys())
            ASSERT_TRUE(store->remove(key));
        const std::string key
            = row.deadline == Backoff ? RequestPolicy::backoffKey("api.met.no") : RequestPolicy::key("exp", forecastURL);
        ASSERT_TRUE(store->setDouble(key, now + row.ahead));
        // Each row also checks that its deadline leaves the other kind untouched: a backoff never
        // makes an answer fresh, and an expiry never counts as a refusal.
        EXPECT_EQ(RequestPolicy::isBackedOff(*store, forecastURL, now), row.deadline == Backoff && row.holds);
        EXPECT_EQ(RequestPolicy::isFresh(*store, forecastURL, now), row.deadline == Freshness && row.holds);
        EXPECT_EQ(RequestPolicy::mayRequest(*store, forecastURL, now), !row.holds);
    }
}

// The clock set back since the request went out, by however little: the answer's age is unknown.
TEST_F(RequestPolicyTest, AnAnswerWhoseRequestWentOutAfterNowIsNotFresh)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::optional<double> sent;  // after the request went out at `now`; none: not stored
        double at;                   // seconds after `now`
        bool fresh;
    } rows[] = {
        {"at the send time", 0, 0, true},
        {"just before the expiry", 0, 599, true},
        {"a second back", 0, -1, false},
        {"five minutes back", 0, -300, false},
        {"an hour back", 0, -3600, false},
        {"a send time that is no number", nan, 1, false},
        {"an expiry without its send time", std::nullopt, -3600, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Sets the expiry to now + 600. The send time is then replaced or removed, so that it
        // alone differs between the rows.
        RequestPolicy::record(*store, HttpResponse {200, {}}, forecastURL, now);
        if (row.sent)
            ASSERT_TRUE(store->setDouble(RequestPolicy::key("sent", forecastURL), now + *row.sent));
        else
            ASSERT_TRUE(store->remove(RequestPolicy::key("sent", forecastURL)));
        // An hour back, the expiry lies 4200 seconds ahead, well within a day, so the expiry check
        // alone would call the answer fresh. The send time reveals the clock change; where it is
        // missing, the expiry alone decides and the answer stays fresh.
        EXPECT_EQ(RequestPolicy::isFresh(*store, forecastURL, now + row.at), row.fresh);
        EXPECT_EQ(RequestPolicy::mayRequest(*store, forecastURL, now + row.at), !row.fresh);
    }
}

// Both limits are exclusive: at the very second of the deadline the wait is over.
TEST_F(RequestPolicyTest, ADeadlineOrExpiryEqualToNowAllowsTheRequest)
{
    ASSERT_TRUE(store->setDouble(RequestPolicy::backoffKey("api.met.no"), now));
    ASSERT_TRUE(store->setDouble(RequestPolicy::key("exp", forecastURL), now));
    EXPECT_TRUE(RequestPolicy::mayRequest(*store, forecastURL, now));
}

TEST_F(RequestPolicyTest, EntriesThatAreNoNumbersCountAsAbsent)
{
    ASSERT_TRUE(store->setString(RequestPolicy::backoffKey("api.met.no"), "9999999999"));
    ASSERT_TRUE(store->setString(RequestPolicy::key("exp", forecastURL), "9999999999"));
    EXPECT_TRUE(RequestPolicy::mayRequest(*store, forecastURL, now));
    // A whole number stored as an integer does count, unlike digits stored as a string, so the
    // expiry five seconds ahead holds the request back.
    ASSERT_TRUE(store->setInteger(RequestPolicy::key("exp", forecastURL), static_cast<std::int64_t>(now + 5)));
    EXPECT_FALSE(RequestPolicy::mayRequest(*store, forecastURL, now));
}

TEST_F(RequestPolicyTest, LastModifiedIsKeptVerbatimUntilAnotherArrives)
{
    RequestPolicy::record(*store, HttpResponse {200, {{"last-modified", "not even a date"}}}, forecastURL, now);
    // This answer carries no Last-Modified, which keeps the stored one. Clearing it here would
    // lose the value after the first 304 that omits the header.
    RequestPolicy::record(*store, HttpResponse {304, {}}, forecastURL, now);
    EXPECT_EQ(RequestPolicy::lastModified(*store, forecastURL), "not even a date");
    EXPECT_FALSE(RequestPolicy::lastModified(*store, otherURLOnTheHost));
    // A number under the key is not turned into text; it reads as no value.
    ASSERT_TRUE(store->setDouble(RequestPolicy::key("lm", otherURLOnTheHost), 5));
    EXPECT_FALSE(RequestPolicy::lastModified(*store, otherURLOnTheHost));
}

TEST_F(RequestPolicyTest, ALastModifiedOutsidePrintableAsciiIsNotStoredAndForgetsTheLastOne)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        // A std::string, because the NUL row goes on past its NUL. With the s suffix the literal
        // keeps its full length, while a plain literal would be cut there and look printable.
        std::string text;
        bool stored;
    } rows[] = {
        {"byte 0x80", "Sun, 06 Nov 1994 08:49:37 GMT\x80", false},
        {"UTF-8 letter", "Sun, 06 Nov 1994 08:49:37 GMT \xC3\xA9", false},
        {"byte 0xFF", "\xFF", false},
        {"control character", "Sun, 06 Nov\x01 1994 08:49:37 GMT", false},
        {"NUL", "Sun, 06 Nov 1994\0 08:49:37 GMT"s, false},
        {"tab", "Sun,\t06 Nov 1994 08:49:37 GMT", false},
        {"line break", "Sun, 06 Nov 1994 08:49:37 GMT\r\nSet-Cookie: a=b", false},
        {"DEL", "Sun, 06 Nov 1994 08:49:37 GMT\x7F", false},
        {"every printable byte", " !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Stores a good value first, so that a rejected one is seen to remove it and not just to
        // be ignored. Otherwise a date from an older answer would stay paired with the newer one.
        RequestPolicy::record(*store, HttpResponse {200, {{"Last-Modified", "Sat, 05 Nov 1994 08:49:37 GMT"}}}, forecastURL, now);
        RequestPolicy::record(*store, HttpResponse {200, {{"Last-Modified", row.text}}}, forecastURL, now);
        EXPECT_EQ(RequestPolicy::lastModified(*store, forecastURL), row.stored ? std::optional(row.text) : std::nullopt);
        EXPECT_EQ(store->hasObject(RequestPolicy::key("lm", forecastURL)), row.stored);
        // A bad Last-Modified spoils nothing else: the answer still gets its ten minutes of
        // freshness.
        EXPECT_EQ(expiry(), now + 600);
    }
}

// The check is repeated on reading, since an entry can reach the store without passing through
// record, as both do here. A line break would end the header field it is sent in.
TEST_F(RequestPolicyTest, AStoredLastModifiedOutsidePrintableAsciiIsNeverSent)
{
    ASSERT_TRUE(store->setString(RequestPolicy::key("lm", forecastURL), "Sun, 06 Nov 1994 08:49:37 GMT\n"));
    EXPECT_FALSE(RequestPolicy::lastModified(*store, forecastURL));
    ASSERT_TRUE(store->setString(RequestPolicy::key("lm", forecastURL), "Sun, 06 Nov 1994 08:49:37 \xC3\xA9"));
    EXPECT_FALSE(RequestPolicy::lastModified(*store, forecastURL));
}

}  // namespace
}  // namespace vesk
