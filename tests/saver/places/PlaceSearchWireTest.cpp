/*
 * Sends place searches through the shared curl client to an HTTPS server started by the fixture,
 * then checks both ends of the exchange. A test first stores the server's answer, starts the
 * search with a callback, and runs the manual queue until that callback has filled the result. The
 * parsed place and the request the server recorded are compared last.
 */
#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "platform/http/CurlHttpClient.h"
#include "saver/places/PlaceSearch.h"
#include "support/HttpsTestServer.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace vesk {
namespace {

using Headers = test::HttpsTestServer::Headers;

// The search on the real client against a local HTTPS server standing for both place services.
class PlaceSearchWireTest : public testing::Test {
protected:
    void runQueueUntil(const std::function<bool()>& done)
    {
        // The limit is on the real steady clock, as the exchange over the socket takes real time.
        // After 30 s the loop gives up, and the caller's ASSERT_TRUE fails instead of the test
        // hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            queue.waitAndRunDue(0.5);
    }

    [[nodiscard]] Headers expectedHeaders() const
    {
        return {{"Host", "127.0.0.1:" + std::to_string(server.port())}, {"User-Agent", RequestSender::userAgent()}};
    }

    // The order of these members matters: the variables take their values from the running server,
    // and they are set before the search is built.
    test::HttpsTestServer server;
    test::ScopedEnvironment trust {"SSL_CERT_FILE", server.certificateFile()};
    test::ScopedEnvironment nominatim {"VESK_NOMINATIM_URL", server.baseURL()};
    test::ScopedEnvironment ipLocation {"VESK_IP_LOCATION_URL", server.baseURL()};
    ManualClock clock;
    ManualMainQueue queue {clock};
    PlaceSearch search {CurlHttpClient::shared(), queue};
};

TEST_F(PlaceSearchWireTest, TheSearchQueryArrivesPercentEncoded)
{
    server.answer("/search",
        {200, {},
            R"([{"lat":"-23.5506507","lon":"-46.6333824","name":"São Paulo",)"
            R"("display_name":"São Paulo, Região Imediata de São Paulo, São Paulo, Região Sudeste, Brasil"}])"});
    // The outer optional tells that the callback ran, the inner one whether it brought a place, so
    // an empty answer also ends the wait.
    std::optional<std::optional<GeocodeResult>> result;
    search.geocode("São Paulo", [&](CitySearchAnswer found) { result = found.place; });
    runQueueUntil([&] { return result.has_value(); });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (GeocodeResult {-23.5506507, -46.6333824, "São Paulo, Região Sudeste"}));
    const auto requests = server.received("/search");
    ASSERT_EQ(requests.size(), 1u);
    // "ã" is two bytes in UTF-8, C3 A3, each escaped by itself; the space becomes %20, not a plus
    // sign.
    EXPECT_EQ(requests[0].target, "/search?q=S%C3%A3o%20Paulo&format=jsonv2&limit=1");
    EXPECT_EQ(requests[0].headers, expectedHeaders());
}

TEST_F(PlaceSearchWireTest, TheApproximatePlaceRequestCarriesTheUserAgent)
{
    server.answer("/", {200, {}, R"({"latitude":59.9,"longitude":10.7,"city":"Oslo","region":"Oslo"})"});
    std::optional<std::optional<ApproximatePlace>> result;
    search.approximatePlace([&](std::optional<ApproximatePlace> place) { result = place; });
    runQueueUntil([&] { return result.has_value(); });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (ApproximatePlace {59.9, 10.7, "Oslo", "Oslo"}));
    const auto requests = server.received("/");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/?fields=latitude,longitude,city,region");
    EXPECT_EQ(requests[0].headers, expectedHeaders());
}

}  // namespace
}  // namespace vesk
