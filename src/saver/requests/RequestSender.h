#pragma once

#include "platform/files/Bundle.h"
#include "platform/runtime/MainQueue.h"
#include "platform/runtime/OwnerLifetime.h"
#include "platform/http/HttpClient.h"

#include <functional>
#include <optional>
#include <string>

namespace vesk {

// How the saver talks to the web services: every request names the product, and every answer is
// judged on the HTTP client's worker thread only while the sender lives; the results are queued
// onto the main queue, so a completion always runs after the call that started it returned, and
// never once the sender has ended.
//
// The client and queue are borrowed and must outlive the sender. An owner stops its sender first
// in its destructor, so that no answer reaches an owner that is ending.
class RequestSender {
public:
    using AnswerHandler = std::function<void(const HttpResult&)>;

    static constexpr double requestTimeoutSeconds = 8;

    // `timeoutSeconds` is how long each request may take.
    RequestSender(HttpClient& client, MainQueue& mainQueue, double timeoutSeconds = requestTimeoutSeconds);
    ~RequestSender() { stop(); }
    RequestSender(const RequestSender&) = delete;
    RequestSender& operator=(const RequestSender&) = delete;

    // No answer is judged and no completion runs from now on; one under way finishes first.
    void stop() { m_lifetime.end(); }

    // CFBundleShortVersionString of the running program's bundle, or "1" when its bundle does
    // not say; outside a bundle, the build's own version. Read once.
    [[nodiscard]] static const std::string& version();
    [[nodiscard]] static std::string versionOf(const std::optional<Bundle>& bundle);
    // The version the build writes into the bundles' Info.plist.
    [[nodiscard]] static std::string buildVersion();
    // "vesk-screensaver/VERSION (CONTACT-URL; SUPPORT-EMAIL)"
    [[nodiscard]] static const std::string& userAgent();

    // GET with the product's User-Agent, the sender's time-out and no local cache.
    [[nodiscard]] HttpRequest request(const std::string& url) const;
    // A body that arrived whole; the status is judged by each caller.
    [[nodiscard]] static bool hasUsableBody(const HttpResult& result);

    // Sends `request`; `handler` runs on the client's worker thread only while the sender lives.
    void sendWhileAlive(HttpRequest request, AnswerHandler handler);

    // Queues `completion(value)` onto the main queue; it runs only while the sender lives.
    template<typename Value>
    void deliver(const std::function<void(Value)>& completion, Value value) const
    {
        m_mainQueue.async([watch = m_lifetime.watch(), completion, value = std::move(value)] {
            if (watch.alive())
                completion(value);
        });
    }

private:
    HttpClient& m_client;
    MainQueue& m_mainQueue;
    double m_timeoutSeconds;
    OwnerLifetime m_lifetime;
};

}  // namespace vesk
