// The update check on the real client against a local HTTPS server standing for the web site.
#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "platform/http/CurlHttpClient.h"
#include "saver/options/UpdateCheck.h"
#include "support/HttpsTestServer.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace vesk {
namespace {

using Answer = test::HttpsTestServer::Answer;
using Behaviour = test::HttpsTestServer::Behaviour;

// The real client, telling when each answer (or its failure) has come back.
class ObservedClient final : public HttpClient {
public:
    // Passes the request on unchanged and wraps the completion to note that it has run. The
    // wrapper captures this, so the client has to outlive the request.
    void send(HttpRequest request, Completion completion) override
    {
        CurlHttpClient::shared().send(std::move(request), [this, completion = std::move(completion)](HttpResult result) {
            completion(std::move(result));
            // Set after the completion has returned, so whatever the completion put on the queue
            // is already there once answered() is true.
            m_answered = true;
        });
    }

    [[nodiscard]] bool answered() const { return m_answered; }

private:
    // Atomic because the completion may run on another thread than the test that polls it.
    std::atomic<bool> m_answered = false;
};

struct ManifestRow {
    const char* name;
    Answer answer;
    std::optional<std::string> notice;
};

class UpdateCheckWireTest : public testing::Test {
protected:
    // The notice the check leads to, once its answer has come (at the latest after its time-out).
    std::optional<std::string> checkAgainstTheServer()
    {
        std::optional<std::string> notice;
        // The running version is fixed at "1.0". The callback is the sole place that fills notice,
        // so an empty result means no newer version was reported.
        check.check(server.baseURL(), "1.0",
            [&](const std::string& latest) { notice = UpdateCheck::noticeText(latest, server.baseURL()); });
        // Real time, not the fixture's ManualClock. The 30 seconds are a backstop: the check's own
        // time-out of 2 seconds should end a silent request long before.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!client.answered() && std::chrono::steady_clock::now() < deadline)
            queue.waitAndRunDue(0.5);
        EXPECT_TRUE(client.answered()) << "the manifest request never ended";
        // Picks up work queued after the last wait but before the loop saw the flag.
        queue.runDue();
        return notice;
    }

    // The order of these members matters: the server must exist before its certificate file can be
    // named, and the client and queue before the check that uses them. Destruction runs the other
    // way round.
    test::HttpsTestServer server;
    test::ScopedEnvironment trust {"SSL_CERT_FILE", server.certificateFile()};
    ObservedClient client;
    ManualClock clock;
    ManualMainQueue queue {clock};
    // Long enough for a local answer, short for the server that never answers.
    UpdateCheck check {client, queue, 2};
};

// Kept apart from the base fixture so that the TEST_F below can use the base without a parameter.
class UpdateCheckWire : public UpdateCheckWireTest, public testing::WithParamInterface<ManifestRow> {};

TEST_P(UpdateCheckWire, RevealsANoticeOnlyForANewerMacVersion)
{
    server.answer("/version.json", GetParam().answer);
    EXPECT_EQ(checkAgainstTheServer(), GetParam().notice);
}

// "1.10" is newer than the running "1.0" since 10 > 0, and the notice leaves out the server's
// port. NeverAnswer runs into the 2 second time-out, which must end as quietly as a manifest
// without "mac".
INSTANTIATE_TEST_SUITE_P(Manifests, UpdateCheckWire,
    testing::Values(ManifestRow {"newerMac", {200, {{"Content-Type", "application/json"}}, R"({"mac":"1.10","linux":"0.1"})"},
                        "vesk 1.10 is out — get it free at 127.0.0.1"},
        ManifestRow {"noMac", {200, {}, R"({"windows":"9.0"})"}, std::nullopt},
        ManifestRow {"notJson", {200, {}, "<html>vesk 9.0</html>"}, std::nullopt},
        ManifestRow {"silentServer", {200, {}, "", 1, Behaviour::NeverAnswer}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckWireTest, AsksForTheManifestWithNoHeaderOfOurs)
{
    server.answer("/version.json", {200, {}, R"({"mac":"1.0"})"});
    // The manifest names the running version itself, and an equal version gives no notice.
    EXPECT_EQ(checkAgainstTheServer(), std::nullopt);

    const auto requests = server.received("/version.json");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // The whole list is compared, so an extra header fails the test, including the Accept header
    // libcurl adds by default.
    EXPECT_EQ(requests[0].headers, (test::HttpsTestServer::Headers {{"Host", "127.0.0.1:" + std::to_string(server.port())}}));
}

}  // namespace
}  // namespace vesk
