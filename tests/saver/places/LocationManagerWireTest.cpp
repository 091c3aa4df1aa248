/*
 * Sends the IP fallback through the real curl client to a local HTTPS server and checks both ends:
 * the position the manager takes from the answer and the request the server received. The
 * certificate and the endpoint are set in the environment before the lookup starts. The answer
 * reaches the manager by way of the main queue, so the test has to keep running that queue itself.
 */
#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "platform/http/CurlHttpClient.h"
#include "saver/places/LocationManager.h"
#include "support/FakeLocationService.h"
#include "support/HttpsTestServer.h"
#include "support/RecordingLocationDelegate.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vesk {
namespace {

using Reports = test::RecordingLocationDelegate;

TEST(LocationManagerWire, TheIpFallbackSendsAPlainRequest)
{
    test::HttpsTestServer server;
    const test::ScopedEnvironment trust("SSL_CERT_FILE", server.certificateFile());
    const test::ScopedEnvironment ipLocation("VESK_IP_LOCATION_URL", server.baseURL());
    server.answer("/", {200, {}, R"({"latitude":60.3913,"longitude":5.3221})"});

    ManualClock clock;
    ManualMainQueue queue(clock);
    auto service = std::make_unique<test::FakeLocationService>();
    // A refused service makes startLocating() go straight to the lookup.
    service->authorization = LocationService::Authorization::Denied;
    LocationManager manager(std::move(service), CurlHttpClient::shared(), queue);
    const auto reports = std::make_shared<Reports>();
    manager.setDelegate(reports);
    manager.setUseIpFallback(true);
    manager.startLocating();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Either a position or a failure ends the wait; the 20 seconds of real time merely keep a lost
    // answer from hanging the test.
    while (reports->updates == 0 && reports->failures.empty() && std::chrono::steady_clock::now() < deadline)
        queue.waitAndRunDue(0.5);
    EXPECT_EQ(reports->updates, 1);
    EXPECT_EQ(manager.latitude(), 60.3913);
    EXPECT_EQ(manager.longitude(), 5.3221);

    const auto requests = server.received("/");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/?fields=latitude,longitude");
    // Compared as a whole list, so Host must be the sole header.
    EXPECT_EQ(requests[0].headers, (test::HttpsTestServer::Headers {{"Host", "127.0.0.1:" + std::to_string(server.port())}}));
}

}  // namespace
}  // namespace vesk
