/*
 * Exercises PlaceSearch, which finds a city by name and guesses a place from the IP address, on a
 * scripted client and a manual main queue. A call sends its request at once, the test hands in the
 * answer, and the completion runs when the queue does. The two services have hosts of their own,
 * so an address shows which one was asked. City answers are decoded strictly and IP answers
 * leniently, and both drop what arrives after the search has ended.
 */
#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "saver/places/PlaceSearch.h"
#include "support/ManualHttpClient.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vesk {
namespace {

using Client = test::ManualHttpClient;

// A search on a scripted client and a manual main queue, each place service on a host of its own.
class PlaceSearchTest : public testing::Test {
protected:
    void answerNext(HttpResult result)
    {
        // Guards answerNext() against an empty client. It leaves just this helper, so a caller
        // goes on and then fails on its own count.
        ASSERT_GT(client.pendingCount(), 0u);
        client.answerNext(std::move(result));
    }

    [[nodiscard]] std::string lastRequestURL() const
    {
        const auto sent = client.requests();
        return sent.empty() ? std::string() : sent.back().url;
    }

    // For tests that care about the place alone and not about whether the service was reached.
    std::optional<GeocodeResult> geocode(const std::string& query, HttpResult answer)
    {
        return citySearch(query, std::move(answer)).place;
    }

    // Runs one search from request to result: send, answer, then run the queue, which is what
    // delivers the completion.
    CitySearchAnswer citySearch(const std::string& query, HttpResult answer)
    {
        std::vector<CitySearchAnswer> results;
        search->geocode(query, [&](CitySearchAnswer result) { results.push_back(std::move(result)); });
        answerNext(std::move(answer));
        queue.runDue();
        // Results are collected in a vector so that a completion called twice is noticed as well
        // as one never called.
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? CitySearchAnswer {} : results.front();
    }

    // The same round trip for the IP lookup, again expecting exactly one completion.
    std::optional<ApproximatePlace> approximatePlace(HttpResult answer)
    {
        std::vector<std::optional<ApproximatePlace>> results;
        search->approximatePlace([&](std::optional<ApproximatePlace> place) { results.push_back(std::move(place)); });
        answerNext(std::move(answer));
        queue.runDue();
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? std::nullopt : results.front();
    }

    test::ScopedEnvironment nominatim {"VESK_NOMINATIM_URL", "https://nominatim.test"};
    test::ScopedEnvironment ipLocation {"VESK_IP_LOCATION_URL", "https://ip.test"};
    ManualClock clock;
    ManualMainQueue queue {clock};
    Client client;
    // Optional so that a test can end the search with answers outstanding, and declared last so
    // that it goes before the client and queue it uses.
    std::optional<PlaceSearch> search {std::in_place, client, queue};
};

TEST_F(PlaceSearchTest, TheSearchSendsTheQueryPercentEncodedWithTheIdentity)
{
    // Encoded byte by byte: "ã" is C3 A3 in UTF-8 and becomes %C3%A3, and a space becomes %20.
    search->geocode("São Paulo", [](CitySearchAnswer) {});
    EXPECT_EQ(lastRequestURL(), "https://nominatim.test/search?q=S%C3%A3o%20Paulo&format=jsonv2&limit=1");
    // Left as they are, "&" and "=" would split the query into further parameters, and many
    // servers read "+" as a space.
    search->geocode("A&B=C+D", [](CitySearchAnswer) {});
    EXPECT_EQ(lastRequestURL(), "https://nominatim.test/search?q=A%26B%3DC%2BD&format=jsonv2&limit=1");
    const HttpRequest sent = client.requests().back();
    EXPECT_EQ(sent.headers, (HttpHeaders {{"User-Agent", RequestSender::userAgent()}}));
    EXPECT_EQ(sent.timeoutSeconds, 8);
    EXPECT_EQ(sent.cachePolicy, HttpRequest::CachePolicy::ReloadIgnoringLocalCacheData);
}

struct GeocodeRow {
    const char* name;
    HttpResult answer;
    // Absent when no place may come out of the answer.
    std::optional<GeocodeResult> expected;
};

TEST_F(PlaceSearchTest, TheBestHitBecomesTheResult)
{
    // One JSON text split over two raw strings, which the compiler joins.
    const std::string portland = R"([{"place_id":1,"lat":"45.5202471","lon":"-122.674194","name":"Portland",)"
                                 R"("display_name":"Portland, Multnomah County, Oregon, United States"}])";
    // Coordinates are text that must be a number from end to end: "+2e1" is read as 20, but a
    // space on either side, a comma or "+-4" is refused. The limits -90 and 180 are valid.
    // Decoding covers the whole array, so a bad later hit or a name of the wrong type loses a good
    // first hit. A 404 with a usable body still counts.
    const GeocodeRow rows[] = {
        {"a hit", Client::answer(200, portland), GeocodeResult {45.5202471, -122.674194, "Portland, Oregon"}},
        {"the status is not looked at", Client::answer(404, portland),
            GeocodeResult {45.5202471, -122.674194, "Portland, Oregon"}},
        {"only the first hit counts",
            Client::answer(200, R"([{"lat":"1.5","lon":"+2e1","name":"First"},{"lat":"3","lon":"4","name":"Second"}])"),
            GeocodeResult {1.5, 20, "First"}},
        {"no name at all gives the query", Client::answer(200, R"([{"lat":"10","lon":"-20"}])"),
            GeocodeResult {10, -20, "the query"}},
        {"bounds", Client::answer(200, R"([{"lat":"-90","lon":"180"}])"), GeocodeResult {-90, 180, "the query"}},
        {"empty array", Client::answer(200, "[]"), std::nullopt},
        {"not an array", Client::answer(200, R"({"lat":"1","lon":"2"})"), std::nullopt},
        {"transport error", Client::transportError(), std::nullopt},
        {"no body", Client::answerWithoutBody(200), std::nullopt},
        {"garbage", Client::answer(200, "<!doctype html>"), std::nullopt},
        {"truncated", Client::answer(200, portland.substr(0, 40)), std::nullopt},
        {"lat as a number", Client::answer(200, R"([{"lat":45.5,"lon":"-122.6"}])"), std::nullopt},
        {"lon missing", Client::answer(200, R"([{"lat":"45.5"}])"), std::nullopt},
        {"name as a number", Client::answer(200, R"([{"lat":"45.5","lon":"1","name":7}])"), std::nullopt},
        {"a later hit does not decode", Client::answer(200, R"([{"lat":"45.5","lon":"1"},{"lat":1}])"), std::nullopt},
        {"lat with a space after it", Client::answer(200, R"([{"lat":"45.5 ","lon":"1"}])"), std::nullopt},
        {"lat with a space before it", Client::answer(200, R"([{"lat":" 45.5","lon":"1"}])"), std::nullopt},
        {"lat empty", Client::answer(200, R"([{"lat":"","lon":"1"}])"), std::nullopt},
        {"lat with a comma", Client::answer(200, R"([{"lat":"45,5","lon":"1"}])"), std::nullopt},
        {"two signs", Client::answer(200, R"([{"lat":"+-4","lon":"1"}])"), std::nullopt},
        {"lat out of range", Client::answer(200, R"([{"lat":"90.5","lon":"1"}])"), std::nullopt},
        {"lon out of range", Client::answer(200, R"([{"lat":"0","lon":"-180.01"}])"), std::nullopt},
        {"not a number", Client::answer(200, R"([{"lat":"nan","lon":"1"}])"), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // "the query" is what the nameless rows expect back as their name.
        EXPECT_EQ(geocode("the query", row.answer), row.expected);
    }
}

// An offline user must not be told that a real city does not exist.
TEST_F(PlaceSearchTest, ASearchSaysWhetherTheServiceAnswered)
{
    // Reached means that some HTTP answer came, whatever its status or body: a 500 with "oops"
    // counts, and a transport error does not.
    const struct {
        const char* name;
        HttpResult answer;
        bool reached;
    } rows[] = {
        {"no answer", Client::transportError(), false},
        {"no hit", Client::answer(200, "[]"), true},
        {"a server error", Client::answer(500, "oops"), true},
        {"a hit", Client::answer(200, R"([{"lat":"59.9","lon":"10.7","name":"Oslo"}])"), true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(citySearch("Oslo", row.answer).serviceReached, row.reached) << row.name;
}

TEST_F(PlaceSearchTest, TheIpLookupAsksForFourFieldsWithTheIdentity)
{
    search->approximatePlace([](std::optional<ApproximatePlace>) {});
    // Two fields more than the LocationManager asks of the same service: city and region.
    EXPECT_EQ(lastRequestURL(), "https://ip.test/?fields=latitude,longitude,city,region");
    EXPECT_EQ(client.requests().back().headers, (HttpHeaders {{"User-Agent", RequestSender::userAgent()}}));
}

struct PlaceRow {
    const char* name;
    HttpResult answer;
    std::optional<ApproximatePlace> expected;
};

TEST_F(PlaceSearchTest, TheIpAnswerIsReadLeniently)
{
    // The coordinates and a city that is not empty are required; a region that is missing or not
    // text just becomes empty. Coordinates must be JSON numbers, so neither "59.91" nor true will
    // do. The status plays no part: a 500 with good fields is accepted, and an error object fails
    // for want of those fields.
    const PlaceRow rows[] = {
        {"full answer",
            Client::answer(200, R"({"latitude":59.91,"longitude":10.75,"city":"Oslo","region":"Oslo County","ip":"x"})"),
            ApproximatePlace {59.91, 10.75, "Oslo", "Oslo County"}},
        {"no region", Client::answer(200, R"({"latitude":1,"longitude":2,"city":"C"})"), ApproximatePlace {1, 2, "C", ""}},
        {"region not text", Client::answer(200, R"({"latitude":1,"longitude":2,"city":"C","region":5})"),
            ApproximatePlace {1, 2, "C", ""}},
        {"bounds", Client::answer(200, R"({"latitude":90,"longitude":-180,"city":"Edge"})"),
            ApproximatePlace {90, -180, "Edge", ""}},
        {"status not looked at", Client::answer(500, R"({"latitude":1,"longitude":2,"city":"C"})"),
            ApproximatePlace {1, 2, "C", ""}},
        {"empty city", Client::answer(200, R"({"latitude":1,"longitude":2,"city":""})"), std::nullopt},
        {"city missing", Client::answer(200, R"({"latitude":1,"longitude":2})"), std::nullopt},
        {"latitude as text", Client::answer(200, R"({"latitude":"59.91","longitude":10.75,"city":"Oslo"})"), std::nullopt},
        {"latitude true", Client::answer(200, R"({"latitude":true,"longitude":10.75,"city":"Oslo"})"), std::nullopt},
        {"error object", Client::answer(200, R"({"success":false,"message":"Reserved range"})"), std::nullopt},
        {"error object with an error status", Client::answer(429, R"({"success":false})"), std::nullopt},
        {"latitude out of range", Client::answer(200, R"({"latitude":90.5,"longitude":0,"city":"X"})"), std::nullopt},
        {"longitude out of range", Client::answer(200, R"({"latitude":0,"longitude":180.5,"city":"X"})"), std::nullopt},
        {"empty object", Client::answer(200, "{}"), std::nullopt},
        {"array", Client::answer(200, R"([{"latitude":1,"longitude":2,"city":"C"}])"), std::nullopt},
        {"garbage", Client::answer(200, "nope"), std::nullopt},
        {"transport error", Client::transportError(), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(approximatePlace(row.answer), row.expected);
    }
}

TEST_F(PlaceSearchTest, AnEndpointThatIsNoUrlGivesNothingWithoutARequestAfterTheCallReturned)
{
    // Set after the search was built, so the addresses have to be read anew for each call.
    const test::ScopedEnvironment brokenIp("VESK_IP_LOCATION_URL", "ip service");
    const test::ScopedEnvironment brokenSearch("VESK_NOMINATIM_URL", "no url");
    int places = 0;
    int geocodes = 0;
    search->approximatePlace([&](std::optional<ApproximatePlace> place) {
        EXPECT_FALSE(place);
        ++places;
    });
    search->geocode("Oslo", [&](CitySearchAnswer result) {
        EXPECT_FALSE(result.place);
        ++geocodes;
    });
    // Still zero: even a failure known at once waits for the queue, so a caller never sees its
    // completion run before its own call has returned.
    EXPECT_EQ(places, 0);
    EXPECT_EQ(geocodes, 0);
    queue.runDue();
    EXPECT_EQ(places, 1);
    EXPECT_EQ(geocodes, 1);
    EXPECT_TRUE(client.requests().empty());
}

TEST_F(PlaceSearchTest, AnswersAfterTheSearchEndedAreDropped)
{
    int completions = 0;
    search->geocode("Oslo", [&](CitySearchAnswer) { ++completions; });
    search->approximatePlace([&](std::optional<ApproximatePlace>) { ++completions; });
    // Two moments are covered. This answer has arrived, but its completion still waits on the
    // queue when the search ends; the next one arrives after the end.
    client.answerNext(Client::answer(200, R"([{"lat":"59.9","lon":"10.7","name":"Oslo"}])"));
    search.reset();
    client.answerNext(Client::answer(200, R"({"latitude":59.9,"longitude":10.7,"city":"Oslo"})"));
    queue.runDue();
    EXPECT_EQ(completions, 0);
    // Both requests did go out, so the missing completions are due to the search having ended.
    EXPECT_EQ(client.requests().size(), 2u);
}

}  // namespace
}  // namespace vesk
