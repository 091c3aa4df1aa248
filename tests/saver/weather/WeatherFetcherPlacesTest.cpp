/*
 * Checks the two place lookups of the weather fetcher: a search by name and a guess from the IP
 * address. Both send one request, read the JSON answer and deliver either a complete place or
 * nothing through the queue. The tables feed them good, odd and broken answers and so fix which
 * fields may be missing or of another type. The shortening of long display names is also tested
 * directly, without a request.
 */
#include "WeatherFetcherFixture.h"

namespace vesk {
namespace {

using Client = test::ManualHttpClient;

class WeatherFetcherPlacesTest : public test::WeatherFetcherFixture {
protected:
    // Collects every call of the completion rather than the last one, so a completion that runs
    // twice is caught as well as one that never runs. The check does not stop the test, so the
    // return must cope with an empty list, where front() would be undefined.
    std::optional<GeocodeResult> geocode(const std::string& query, HttpResult answer)
    {
        std::vector<std::optional<GeocodeResult>> results;
        fetcher->geocode(query, [&](std::optional<GeocodeResult> result) { results.push_back(std::move(result)); });
        answerNext(std::move(answer));
        queue.runDue();
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? std::nullopt : results.front();
    }

    // Works like geocode() above, with the same check for exactly one completion.
    std::optional<ApproximatePlace> approximatePlace(HttpResult answer)
    {
        std::vector<std::optional<ApproximatePlace>> results;
        fetcher->approximatePlace([&](std::optional<ApproximatePlace> place) { results.push_back(std::move(place)); });
        answerNext(std::move(answer));
        queue.runDue();
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? std::nullopt : results.front();
    }
};

TEST_F(WeatherFetcherPlacesTest, TheSearchSendsTheQueryPercentEncodedWithTheIdentity)
{
    // The ã is two bytes in UTF-8, C3 A3, and each is encoded on its own; the space becomes %20,
    // not a plus sign.
    fetcher->geocode("São Paulo", [](std::optional<GeocodeResult>) { });
    EXPECT_EQ(lastRequestURL(), "https://nominatim.test/search?q=S%C3%A3o%20Paulo&format=jsonv2&limit=1");
    // Left as they are, & and = would split the query into further parameters, and + could be read
    // as a space.
    fetcher->geocode("A&B=C+D", [](std::optional<GeocodeResult>) { });
    EXPECT_EQ(lastRequestURL(), "https://nominatim.test/search?q=A%26B%3DC%2BD&format=jsonv2&limit=1");
    const HttpRequest sent = client.requests().back();
    EXPECT_EQ(sent.headers, (HttpHeaders {{"User-Agent", WeatherFetcher::userAgent()}}));
    EXPECT_EQ(sent.timeoutSeconds, 8);
    // Unlike a forecast request, a search leaves no policy entry in the store.
    EXPECT_TRUE(policyKeys().empty());
}

// An empty expected means the lookup must deliver nothing.
struct GeocodeRow {
    const char* name;
    HttpResult answer;
    std::optional<GeocodeResult> expected;
};

TEST_F(WeatherFetcherPlacesTest, TheBestHitBecomesTheResult)
{
    const std::string portland = R"([{"place_id":1,"lat":"45.5202471","lon":"-122.674194","name":"Portland",)"
                                 R"("display_name":"Portland, Multnomah County, Oregon, United States"}])";
    // The coordinates must be JSON strings that are numbers from the first character to the last:
    // "+2e1" gives 20, while "45.5 " and "45,5" give nothing. The limits belong to the range, so
    // -90 and 180 pass and 90.5 and -180.01 do not. The first hit alone supplies the result, but a
    // later hit with a wrong type still voids the whole answer. A hit without any name takes the
    // text of the query.
    const GeocodeRow rows[] = {
        {"a hit", Client::answer(200, portland), GeocodeResult {45.5202471, -122.674194, "Portland, Oregon"}},
        {"the status is not looked at", Client::answer(404, portland), GeocodeResult {45.5202471, -122.674194, "Portland, Oregon"}},
        {"only the first hit counts",
            Client::answer(200, R"([{"lat":"1.5","lon":"+2e1","name":"First"},{"lat":"3","lon":"4","name":"Second"}])"),
            GeocodeResult {1.5, 20, "First"}},
        {"no name at all gives the query", Client::answer(200, R"([{"lat":"10","lon":"-20"}])"), GeocodeResult {10, -20, "the query"}},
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
        EXPECT_EQ(geocode("the query", row.answer), row.expected);
    }
}

// The display name is cut at comma plus space. With three or more parts the region is the last but
// one, so four parts ending in "Oregon, United States" give Oregon; with two parts it is the last,
// as in "Oslo, Norway". A region equal to the name is left out, as for Monaco.
TEST_F(WeatherFetcherPlacesTest, TheShortNameKeepsThePlaceAndItsRegion)
{
    struct Row {
        std::optional<std::string> name;
        std::optional<std::string> displayName;
        std::optional<std::string> expected;
    };
    // A missing name is replaced by the first part of the display name, but an empty one is kept,
    // which gives ", B". In "A,B, , C" the bare comma does not cut, so the parts are "A,B", an
    // empty one and "C", and the result ends in a comma and a space.
    const Row rows[] = {
        {"Portland", "Portland, Multnomah County, Oregon, United States", "Portland, Oregon"},
        {std::nullopt, "Springfield, Sangamon County, Illinois, United States", "Springfield, Illinois"},
        {"Oslo", "Oslo, Norway", "Oslo, Norway"},
        {"Paris", "Paris, Île-de-France, France métropolitaine, France", "Paris, France métropolitaine"},
        {"Monaco", "Monaco, Monaco, Monaco", "Monaco"},
        {"Tokyo", std::nullopt, "Tokyo"},
        {"Tokyo", "", "Tokyo"},
        {std::nullopt, std::nullopt, std::nullopt},
        {"", "A, B, C", ", B"},
        {"Berlin", "Mitte, Berlin, 10117, Deutschland", "Berlin, 10117"},
        {std::nullopt, "A,B, , C", "A,B, "},
    };
    for (const auto& row : rows) {
        const NominatimPlace place {"0", "0", row.name, row.displayName};
        // The rows have no title, so a failure is labelled with the display name.
        EXPECT_EQ(WeatherFetcher::shortPlaceName(place), row.expected) << row.displayName.value_or("(absent)");
    }
}

TEST_F(WeatherFetcherPlacesTest, TheIpLookupAsksForFourFieldsWithTheIdentity)
{
    fetcher->approximatePlace([](std::optional<ApproximatePlace>) { });
    // The request names just the fields that ApproximatePlace is filled from.
    EXPECT_EQ(lastRequestURL(), "https://ip.test/?fields=latitude,longitude,city,region");
    EXPECT_EQ(client.requests().back().headers, (HttpHeaders {{"User-Agent", WeatherFetcher::userAgent()}}));
}

// As in GeocodeRow, an empty expected stands for no result.
struct PlaceRow {
    const char* name;
    HttpResult answer;
    std::optional<ApproximatePlace> expected;
};

TEST_F(WeatherFetcherPlacesTest, TheIpAnswerIsReadLeniently)
{
    // Here the coordinates must be JSON numbers, the reverse of the search: "59.91" as text is
    // refused, and true is not taken as 1. The city must be there and not empty, whereas a region
    // that is missing or no text becomes an empty string. The status plays no part, so an error
    // object fails because it lacks the fields, whether it comes with 200 or 429.
    const PlaceRow rows[] = {
        {"full answer", Client::answer(200, R"({"latitude":59.91,"longitude":10.75,"city":"Oslo","region":"Oslo County","ip":"x"})"),
            ApproximatePlace {59.91, 10.75, "Oslo", "Oslo County"}},
        {"no region", Client::answer(200, R"({"latitude":1,"longitude":2,"city":"C"})"), ApproximatePlace {1, 2, "C", ""}},
        {"region not text", Client::answer(200, R"({"latitude":1,"longitude":2,"city":"C","region":5})"),
            ApproximatePlace {1, 2, "C", ""}},
        {"bounds", Client::answer(200, R"({"latitude":90,"longitude":-180,"city":"Edge"})"), ApproximatePlace {90, -180, "Edge", ""}},
        {"status not looked at", Client::answer(500, R"({"latitude":1,"longitude":2,"city":"C"})"), ApproximatePlace {1, 2, "C", ""}},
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

TEST_F(WeatherFetcherPlacesTest, AnIpEndpointThatIsNoUrlGivesNothingWithoutARequest)
{
    // The space keeps this text from being a URL. It is set after the fixture has built the
    // fetcher, so the test also relies on the variable being read at the time of the call.
    const test::ScopedEnvironment broken("VESK_IP_LOCATION_URL", "ip service");
    int calls = 0;
    fetcher->approximatePlace([&](std::optional<ApproximatePlace> place) {
        EXPECT_FALSE(place);
        ++calls;
    });
    // Even with nothing to send, the completion waits for the queue, so a caller never gets it
    // before approximatePlace() has returned.
    EXPECT_EQ(calls, 0);
    queue.runDue();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(client.requests().empty());
}

}  // namespace
}  // namespace vesk
