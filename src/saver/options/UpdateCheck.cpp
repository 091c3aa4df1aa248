/*
 * Fetches a small JSON manifest from the web site, reads the version in it and hands that on when
 * it is newer than the running one. `check` sends the request; the answer goes through
 * `latestVersion` and `isVersionNewerThan`, and a version that passes both is posted to the main
 * queue, where the completion runs. The static helpers keep no state and can be used without a
 * check.
 */
#include "saver/options/UpdateCheck.h"

#include "platform/runtime/Translation.h"
#include "platform/files/Bundle.h"
#include "platform/values/StrictJson.h"
#include "platform/http/Url.h"
#include "saver/options/VersionComparison.h"

#include <algorithm>

namespace vesk {

namespace {

// Line breaks would cut the notice, and other control characters or bytes outside ASCII (line
// separators, direction overrides) could garble it; the site's versions need none of them.
bool isVersionText(const std::string& text)
{
    // Where `char` is signed, bytes from 0x80 up are negative and fail the lower bound; where it
    // is unsigned, they fail the upper one.
    return !text.empty() && text.size() <= UpdateCheck::maximumVersionLength
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

UpdateCheck::UpdateCheck(HttpClient& client, MainQueue& mainQueue, double timeoutSeconds)
    : m_client(client)
    , m_mainQueue(mainQueue)
    , m_timeoutSeconds(timeoutSeconds)
{}

void UpdateCheck::check(const std::string& website, const std::string& running, Completion newer)
{
    const auto url = Url::parse(website + manifestPath);
    if (!url)
        return;
    // Unlike the weather requests, the manifest is asked for without any header of ours.
    HttpRequest request;
    request.url = url->text();
    request.timeoutSeconds = m_timeoutSeconds;
    m_client.send(std::move(request), [this, watch = m_lifetime.watch(), running, newer = std::move(newer)](HttpResult result) {
        if (!result.body)
            return;
        const auto latest = latestVersion(*result.body);
        if (!latest || !isVersionNewerThan(*latest, running))
            return;
        // The lifetime is asked twice: here before `m_mainQueue` is reached through `this`, and
        // again in the queued task, since the check may end while the task waits.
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
    // An address that does not parse, or has no host, is shown as it was given.
    const std::string site = url && !url->host().empty() ? url->host() : website;
    return trFormat("vesk {version} is out — get it free at {site}", {{"version", latestVersion}, {"site", site}});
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
    // The fallback "0" makes a manifest version such as "1.0" count as newer.
    return version.value_or("0");
}

std::optional<std::string> UpdateCheck::latestVersion(const std::string& body)
{
    const auto json = StrictJson::parse(body);
    if (!json || !json->is_object())
        return std::nullopt;
    auto version = StrictJson::requiredText(*json, "mac");
    if (!version || !isVersionText(*version))
        return std::nullopt;
    return version;
}

}  // namespace vesk
