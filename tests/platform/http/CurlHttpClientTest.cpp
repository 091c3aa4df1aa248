/*
 * Tests CurlHttpClient against a local HTTPS server. A test typically gives the server an answer
 * for a path, sends a request, and checks the result, the requests the server received, or both.
 * Completions run on the client's worker thread, so promises, atomics or waitUntilIdle carry their
 * results back to the test. The tests about ending a client or waiting for it make one of their
 * own; the others use the shared client.
 */
#include "platform/http/CurlHttpClient.h"

#include "support/HttpsTestServer.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace vesk {
namespace {

using Answer = test::HttpsTestServer::Answer;
using Behaviour = test::HttpsTestServer::Behaviour;
using namespace std::chrono_literals;

HttpRequest requestFor(std::string url, HttpHeaders headers = {}, double timeoutSeconds = 60)
{
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.timeoutSeconds = timeoutSeconds;
    return request;
}

class CurlHttpClientTest : public testing::Test {
protected:
    HttpResult fetch(HttpRequest request, HttpClient& client = CurlHttpClient::shared())
    {
        // Turns the callback into a blocking call. The wait of 20 s is shorter than the default
        // time-out of 60 s, so a request that hangs fails the test here first.
        std::promise<HttpResult> arrived;
        auto result = arrived.get_future();
        client.send(std::move(request), [&arrived](HttpResult r) { arrived.set_value(std::move(r)); });
        if (result.wait_for(20s) != std::future_status::ready) {
            ADD_FAILURE() << "no completion";
            return {};
        }
        return result.get();
    }

    HttpResult fetch(const std::string& path) { return fetch(requestFor(server.baseURL() + path)); }

    // Declared before trust, which needs its certificate file: members are initialised in this
    // order.
    test::HttpsTestServer server;
    test::ScopedEnvironment trust {"SSL_CERT_FILE", server.certificateFile()};
};

TEST_F(CurlHttpClientTest, DeliversBodyStatusAndHeadersOfTheAnswer)
{
    server.answer("/forecast", {201, {{"Last-Modified", "Tue, 22 Dec 2026 10:00:00 GMT"}, {"X-Thing", "a: b"}}, "hello"});
    const HttpResult result = fetch("/forecast");
    EXPECT_FALSE(result.transportError);
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->status, 201);
    // Names are looked up without regard to case, and the value "a: b" shows that a header is
    // split at its first colon.
    EXPECT_EQ(result.response->header("last-modified"), "Tue, 22 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(result.response->header("X-THING"), "a: b");
    EXPECT_EQ(result.body, "hello");
}

TEST_F(CurlHttpClientTest, AnErrorStatusIsAnAnswerNotATransportError)
{
    server.answer("/busy", {503, {}, "slow down"});
    const HttpResult result = fetch("/busy");
    EXPECT_FALSE(result.transportError);
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->status, 503);
    EXPECT_EQ(result.body, "slow down");
}

TEST_F(CurlHttpClientTest, SendsTheRequestsHeadersAndNothingButHost)
{
    server.answer("/a", {200, {}, "{}"});
    HttpRequest conditional
        = requestFor(server.baseURL() + "/a?x=1", {{"User-Agent", "probe/1"}, {"If-Modified-Since", "yesterday"}}, 8);
    // Neither the policy nor libcurl may add headers, such as the Accept that libcurl sends by
    // default. The lists below are compared whole, so one extra header fails the test.
    conditional.cachePolicy = HttpRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    fetch(conditional);
    fetch(requestFor(server.baseURL() + "/a?x=2"));
    const auto requests = server.received("/a");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/a?x=1");
    EXPECT_EQ(requests[0].headers,
        (test::HttpsTestServer::Headers {{"Host", "127.0.0.1:" + std::to_string(server.port())}, {"User-Agent", "probe/1"},
            {"If-Modified-Since", "yesterday"}}));
    EXPECT_EQ(requests[1].headers, (test::HttpsTestServer::Headers {{"Host", "127.0.0.1:" + std::to_string(server.port())}}));
}

TEST_F(CurlHttpClientTest, HeadersThatWouldBreakTheRequestLinesAreNotSent)
{
    server.answer("/a", {200, {}, ""});
    // A line break in a value would start a new header line, and a colon in a name would move the
    // split, so those two are dropped whole. An empty value is legal and must arrive; libcurl
    // needs a special form for it, as it takes "Name:" as a request to leave the header out.
    fetch(requestFor(server.baseURL() + "/a", {{"If-Modified-Since", "x\r\nX-Injected: 1"}, {"Bad:Name", "v"}, {"X-Empty", ""}}));
    const auto requests = server.received("/a");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].header("X-Injected"));
    EXPECT_FALSE(requests[0].header("If-Modified-Since"));
    EXPECT_FALSE(requests[0].header("Bad"));
    EXPECT_EQ(requests[0].header("X-Empty"), "");
}

TEST_F(CurlHttpClientTest, CompletionRunsOnceOnTheWorkerAfterSendReturned)
{
    server.answer("/a", {200, {}, "x"});
    std::atomic<bool> sendReturned = false;
    std::atomic<int> calls = 0;
    std::promise<std::pair<bool, std::thread::id>> seen;
    CurlHttpClient::shared().send(requestFor(server.baseURL() + "/a"), [&](HttpResult) {
        if (++calls == 1)
            seen.set_value({sendReturned.load(), std::this_thread::get_id()});
    });
    sendReturned = true;
    auto future = seen.get_future();
    ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
    const auto [afterReturn, thread] = future.get();
    EXPECT_TRUE(afterReturn);
    EXPECT_NE(thread, std::this_thread::get_id());
    // Gives a second call time to show up in the count.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(CurlHttpClientTest, ManyTransfersRunTogether)
{
    server.answer("/n", {200, {}, "ok"});
    constexpr int count = 24;
    std::atomic<int> done = 0;
    std::promise<void> all;
    for (int i = 0; i < count; ++i) {
        CurlHttpClient::shared().send(requestFor(server.baseURL() + "/n?i=" + std::to_string(i)), [&](HttpResult r) {
            EXPECT_EQ(r.body, "ok");
            // The increment gives each completion a different number, so exactly one sees 24 and
            // sets the promise.
            if (++done == count)
                all.set_value();
        });
    }
    EXPECT_EQ(all.get_future().wait_for(20s), std::future_status::ready);
    EXPECT_EQ(server.received("/n").size(), static_cast<std::size_t>(count));
}

TEST_F(CurlHttpClientTest, APeerThatCannotBeVerifiedIsATransportError)
{
    server.answer("/a", {200, {}, "secret"});
    // Replaces the fixture's value until the end of the test with a bundle that doesn't vouch for
    // the test server.
    const test::ScopedEnvironment systemTrust("SSL_CERT_FILE", "/etc/ssl/certs/ca-certificates.crt");
    const HttpResult result = fetch("/a");
    EXPECT_TRUE(result.transportError);
    EXPECT_FALSE(result.body);
    EXPECT_FALSE(result.response);
    // The check fails during the TLS handshake, before a request is sent.
    EXPECT_TRUE(server.received("/a").empty());
}

TEST_F(CurlHttpClientTest, OnlyHttpsIsSpoken)
{
    // The first address is the server's own port, so a missing listener can't be the reason for
    // the error. Each case must still reach its completion, as fetch waits for it.
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(server.port()) + "/a", std::string("file:///etc/passwd"),
             std::string("not a url")}) {
        const HttpResult result = fetch(requestFor(url));
        EXPECT_TRUE(result.transportError) << url;
        EXPECT_FALSE(result.body) << url;
    }
}

TEST_F(CurlHttpClientTest, FollowsAtMostFiveRedirectsAndOnlyOverHttps)
{
    for (int hop = 1; hop <= 6; ++hop)
        server.answer(
            "/hop" + std::to_string(hop), {302, {{"Location", server.baseURL() + "/hop" + std::to_string(hop + 1)}}, ""});
    server.answer("/hop7", {200, {{"X-Final", "yes"}}, "arrived"});
    server.answer("/plain", {301, {{"Location", "http://127.0.0.1:" + std::to_string(server.port()) + "/hop7"}}, ""});

    // From /hop2 the redirects at 2, 3, 4, 5 and 6 are followed, five in all, and /hop7 answers.
    // /hop1 needs a sixth and fails.
    const HttpResult fiveHops = fetch("/hop2");
    EXPECT_EQ(fiveHops.body, "arrived");
    ASSERT_TRUE(fiveHops.response);
    EXPECT_EQ(fiveHops.response->status, 200);
    EXPECT_EQ(fiveHops.response->header("X-Final"), "yes");
    // Headers of the redirects on the way mustn't mix with those of the last answer.
    EXPECT_FALSE(fiveHops.response->header("Location"));

    EXPECT_TRUE(fetch("/hop1").transportError);
    EXPECT_TRUE(fetch("/plain").transportError);
}

TEST_F(CurlHttpClientTest, ABodyOverFourMebibytesIsATransportError)
{
    const std::size_t limit = CurlHttpClient::maximumBodyBytes;
    // The fourth value repeats the body, here "x" taken limit times. The limit is inclusive, so
    // one byte more fails. With NoContentLength nothing announces the size, and the client has to
    // count what arrives.
    server.answer("/exact", {200, {}, "x", limit});
    server.answer("/over", {200, {}, "x", limit + 1});
    server.answer("/over-unannounced", {200, {}, "x", limit + 1, Behaviour::NoContentLength});

    const HttpResult exact = fetch("/exact");
    EXPECT_FALSE(exact.transportError);
    EXPECT_EQ(exact.body->size(), limit);
    for (const char* path : {"/over", "/over-unannounced"}) {
        const HttpResult over = fetch(path);
        EXPECT_TRUE(over.transportError) << path;
        EXPECT_FALSE(over.body) << path;
        EXPECT_FALSE(over.response) << path;
    }
}

TEST_F(CurlHttpClientTest, AConnectionClosedMidAnswerIsATransportError)
{
    server.answer("/cut", {200, {}, "{\"properties\": {\"timeseries\": []}}", 1, Behaviour::CloseMidBody});
    const HttpResult result = fetch("/cut");
    // Part of the body may have arrived, but a truncated answer is dropped whole, status and
    // headers included.
    EXPECT_TRUE(result.transportError);
    EXPECT_FALSE(result.body);
    EXPECT_FALSE(result.response);
}

TEST_F(CurlHttpClientTest, ARequestEndsAfterItsTimeOut)
{
    server.answer("/silent", {200, {}, "", 1, Behaviour::NeverAnswer});
    const auto start = std::chrono::steady_clock::now();
    const HttpResult result = fetch(requestFor(server.baseURL() + "/silent", {}, 0.3));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(result.transportError);
    // Just a lower bound, so that a slow machine doesn't fail the test; the upper one is the 20 s
    // in fetch. The single request received shows that there is no retry.
    EXPECT_GE(elapsed, 300ms);
    EXPECT_EQ(server.received("/silent").size(), 1u);
}

TEST_F(CurlHttpClientTest, AClientThatEndsCompletesWhatIsStillUnderWay)
{
    server.answer("/silent", {200, {}, "", 1, Behaviour::NeverAnswer});
    std::promise<HttpResult> arrived;
    {
        CurlHttpClient client;
        client.send(requestFor(server.baseURL() + "/silent"), [&](HttpResult r) { arrived.set_value(std::move(r)); });
        // Without this wait the client could end before the request is on its way.
        while (server.received("/silent").empty())
            std::this_thread::sleep_for(10ms);
    }
    auto result = arrived.get_future();
    // No time to wait: the destructor has to run the completion before it returns.
    ASSERT_EQ(result.wait_for(0s), std::future_status::ready);
    EXPECT_TRUE(result.get().transportError);
}

// The NWS fetch sends its second request from the first one's completion: waiting covers both.
TEST_F(CurlHttpClientTest, WaitingUntilIdleCoversCompletionsAndTheRequestsTheySend)
{
    server.answer("/points", {200, {}, "one"});
    server.answer("/forecast", {200, {}, "two"});
    CurlHttpClient client;
    std::vector<std::string> bodies;  // written on the worker; the wait orders the reads after
    // The first request counts as in flight until its completion has returned, and by then the
    // second is sent, so the count doesn't touch zero in between.
    client.send(requestFor(server.baseURL() + "/points"), [&](HttpResult first) {
        bodies.push_back(first.body.value_or("none"));
        client.send(requestFor(server.baseURL() + "/forecast"),
            [&](HttpResult second) { bodies.push_back(second.body.value_or("none")); });
    });

    EXPECT_TRUE(client.waitUntilIdle());
    EXPECT_EQ(client.inFlightCount(), 0u);
    EXPECT_EQ(bodies, (std::vector<std::string> {"one", "two"}));
    EXPECT_TRUE(client.waitUntilIdle());
}

// A completion that never returns holds the wait only until the time-out and a second more.
TEST_F(CurlHttpClientTest, WaitingUntilIdleEndsAfterTheLastTimeOut)
{
    server.answer("/silent", {200, {}, "", 1, Behaviour::NeverAnswer});
    CurlHttpClient client;
    std::promise<void> release;
    // The completion keeps its own copy of the shared future, because this local is destroyed
    // before the client and its worker.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> timedOut = false;
    client.send(requestFor(server.baseURL() + "/silent", {}, 0.2), [&timedOut, released](HttpResult result) {
        timedOut = result.transportError.has_value();
        released.wait();
    });
    EXPECT_EQ(client.inFlightCount(), 1u);

    EXPECT_FALSE(client.waitUntilIdle());
    // The transfer is over, but its completion hasn't returned, so it still counts.
    EXPECT_EQ(client.inFlightCount(), 1u);
    EXPECT_TRUE(timedOut);
    // Lets the completion return, so that the worker is free when the client is destroyed.
    release.set_value();
}

}  // namespace
}  // namespace vesk
