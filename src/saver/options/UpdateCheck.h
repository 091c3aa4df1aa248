#pragma once

#include "platform/runtime/MainQueue.h"
#include "platform/runtime/OwnerLifetime.h"
#include "platform/http/HttpClient.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vesk {

// Asks the product's web site which version is current and reports a newer one. A failed or
// unreadable answer is silent. Completions run on the main queue, only while the check lives.
//
// The client and queue are borrowed and must outlive the check.
class UpdateCheck {
public:
    using Completion = std::function<void(const std::string& latestVersion)>;

    static constexpr double timeoutSeconds = 8;
    static constexpr const char* manifestPath = "/version.json";
    static constexpr const char* downloadPath = "/download.html";
    static constexpr std::size_t maximumVersionLength = 32;  // bytes

    UpdateCheck(HttpClient& client, MainQueue& mainQueue, double timeoutSeconds = UpdateCheck::timeoutSeconds);
    ~UpdateCheck() { m_lifetime.end(); }
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // Sends the manifest request; `newer` runs when its "mac" version is newer than `running`.
    void check(const std::string& website, const std::string& running, Completion newer);

    // The notice for a newer version: "vesk L is out — get it free at HOST".
    [[nodiscard]] static std::string noticeText(const std::string& latestVersion, const std::string& website);
    // The download page of the web site, if the site's address is a valid URL.
    [[nodiscard]] static std::optional<std::string> downloadPage(const std::string& website);
    // CFBundleShortVersionString of the running program's bundle, or "0".
    [[nodiscard]] static std::string runningVersion();
    // The "mac" member of a manifest body, if it is a JSON object with that text member and the
    // text is a version: 1 to 32 bytes of printable ASCII, which the notice shows whole on its
    // one line.
    [[nodiscard]] static std::optional<std::string> latestVersion(const std::string& body);

private:
    HttpClient& m_client;
    MainQueue& m_mainQueue;
    double m_timeoutSeconds;
    OwnerLifetime m_lifetime;
};

}  // namespace vesk
