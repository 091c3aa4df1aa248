#include "saver/options/UpdateCheck.h"

#include "platform/files/Bundle.h"
#include "platform/values/StrictJson.h"
#include "platform/http/Url.h"
#include "saver/options/VersionComparison.h"


namespace vesk {

UpdateCheck::UpdateCheck(HttpClient& client, MainQueue& mainQueue)
    : m_client(client)
    , m_mainQueue(mainQueue)
{
}

void UpdateCheck::check(const std::string& website, const std::string& running, Completion newer)
{
    const auto url = Url::parse(website + manifestPath);
    if (!url)
        return;
    // Unlike the weather requests, the manifest is asked for without any header of ours.
    HttpRequest request;
    request.url = url->text();
    request.timeoutSeconds = timeoutSeconds;
    m_client.send(std::move(request), [this, watch = m_lifetime.watch(), running, newer = std::move(newer)](HttpResult result) {
        if (!result.body)
            return;
        const auto latest = latestVersion(*result.body);
        if (!latest || !isVersionNewerThan(*latest, running))
            return;
        watch.whileAlive([&] {
            m_mainQueue.async([watch, newer, latest = *latest] {
                if (watch.alive())
                    newer(latest);
            });
        });
    });
}

std::string UpdateCheck::noticeText(const std::string& latestVersion, const std::string& website)
{
    const auto url = Url::parse(website);
    const std::string site = url && !url->host().empty() ? url->host() : website;
    return "vesk " + latestVersion + " is out — get it free at " + site;
}

std::optional<std::string> UpdateCheck::downloadPage(const std::string& website)
{
    const auto url = Url::parse(website + downloadPath);
    return url ? std::optional(url->text()) : std::nullopt;
}

std::string UpdateCheck::runningVersion()
{
    const auto bundle = Bundle::ofRunningExecutable();
    const auto version = bundle ? bundle->infoString("CFBundleShortVersionString") : std::nullopt;
    return version.value_or("0");
}

std::optional<std::string> UpdateCheck::latestVersion(const std::string& body)
{
    const auto json = StrictJson::parse(body);
    if (!json || !json->is_object())
        return std::nullopt;
    return StrictJson::requiredText(*json, "mac");
}

}  // namespace vesk
