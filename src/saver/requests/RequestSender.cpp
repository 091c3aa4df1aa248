/*
 * Builds requests that carry the product's name and lets their answers through only while the
 * sender's lifetime lasts. The caller takes a request from `request`, gives it to
 * `sendWhileAlive`, and from the handler passes its result to `deliver`, which checks the lifetime
 * again on the main queue.
 */
#include "saver/requests/RequestSender.h"

#include "platform/http/ServiceEndpoints.h"

namespace vesk {

RequestSender::RequestSender(HttpClient& client, MainQueue& mainQueue, double timeoutSeconds)
    : m_client(client)
    , m_mainQueue(mainQueue)
    , m_timeoutSeconds(timeoutSeconds)
{}

const std::string& RequestSender::version()
{
    static const std::string text = versionOf(Bundle::ofRunningExecutable());
    return text;
}

std::string RequestSender::versionOf(const std::optional<Bundle>& bundle)
{
    if (!bundle)
        return buildVersion();
    return bundle->infoString("CFBundleShortVersionString").value_or("1");
}

std::string RequestSender::buildVersion()
{
    return VESK_PROJECT_VERSION;
}

const std::string& RequestSender::userAgent()
{
    static const std::string text
        = "vesk-screensaver/" + version() + " (" + ServiceEndpoints::contactURL() + "; " + ServiceEndpoints::supportEmail() + ")";
    return text;
}

HttpRequest RequestSender::request(const std::string& url) const
{
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = m_timeoutSeconds;
    request.headers.emplace_back("User-Agent", userAgent());
    request.cachePolicy = HttpRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    return request;
}

bool RequestSender::hasUsableBody(const HttpResult& result)
{
    // A transport error rules the body out even when some of it came in.
    return result.body && !result.transportError;
}

void RequestSender::sendWhileAlive(HttpRequest request, AnswerHandler handler)
{
    // The callback captures a watch and not `this`, so an answer that arrives after the end
    // touches neither the sender nor anything the handler captured.
    m_client.send(std::move(request), [watch = m_lifetime.watch(), handler = std::move(handler)](HttpResult result) {
        watch.whileAlive([&] { handler(result); });
    });
}

}  // namespace vesk
