#include "saver/weather/RequestPolicy.h"

#include "platform/http/HttpDate.h"
#include "platform/http/Url.h"
#include "saver/settings/SettingsKeys.h"

#include <algorithm>

namespace vesk::RequestPolicy {

namespace {

std::optional<std::string> hostOf(const std::string& url)
{
    const auto parsed = Url::parse(url);
    if (!parsed || parsed->host().empty())
        return std::nullopt;
    return parsed->host();
}

std::optional<double> storedNumber(const SettingsSuite& store, const std::string& key)
{
    const auto value = store.object(key);
    if (!value)
        return std::nullopt;
    if (const auto* integer = std::get_if<std::int64_t>(&*value))
        return static_cast<double>(*integer);
    if (const auto* real = std::get_if<double>(&*value))
        return *real;
    return std::nullopt;
}

// Bytes 0x20 to 0x7E: what a header value can carry back unchanged.
bool isPrintableAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// The rung after `stored`: 2, 4, 8 ... 64 minutes. Absent, negative or NaN steps count as 1.
std::int64_t nextStep(std::optional<double> stored)
{
    const double step = stored && *stored > 1 ? *stored : 1;
    if (step >= static_cast<double>(maximumBackoffStep / 2))
        return maximumBackoffStep;
    return 2 * static_cast<std::int64_t>(step);
}

// Written so that NaN and infinities count as passed.
bool liesAhead(std::optional<double> deadline, double now, double longestSpan)
{
    return deadline && *deadline > now && *deadline - now <= longestSpan;
}

}  // namespace

bool isBackedOff(const SettingsSuite& store, const std::string& url, double now)
{
    const auto host = hostOf(url);
    return host && liesAhead(storedNumber(store, backoffKey(*host)), now, maximumBackoff);
}

// An answer whose request went out after now is of no known age (the clock was set back since),
// as a cached temperature is; an expiry stored without its send time has the longest span only.
bool isFresh(const SettingsSuite& store, const std::string& url, double now)
{
    const auto sent = storedNumber(store, key("sent", url));
    // Written so that a send time that is no number counts as after now.
    const bool sentAfterNow = sent && !(*sent <= now);
    return !sentAfterNow && liesAhead(storedNumber(store, key("exp", url)), now, maximumFreshness);
}

bool mayRequest(const SettingsSuite& store, const std::string& url, double now)
{
    return !isBackedOff(store, url, now) && !isFresh(store, url, now);
}

void record(SettingsSuite& store, const HttpResponse& response, const std::string& url, double sentAt)
{
    // Bookkeeping that is not stored makes the next request unconditional and early; the
    // services allow that, so the client goes on without it.
    if (const auto modified = response.header("Last-Modified")) {
        // Other bytes could not be sent back as they came and would leave text that is not UTF-8
        // in the database; without the entry the next request is unconditional.
        if (isPrintableAscii(*modified))
            static_cast<void>(store.setString(key("lm", url), *modified));
        else
            static_cast<void>(store.remove(key("lm", url)));
    }
    double expiry = sentAt + minimumFreshness;
    if (const auto expires = response.header("Expires")) {
        if (const auto date = httpDate(*expires); date && *date > expiry)
            expiry = std::min(*date, sentAt + maximumFreshness);
    }
    static_cast<void>(store.setDouble(key("exp", url), expiry));
    static_cast<void>(store.setDouble(key("sent", url), sentAt));
    clearBackoff(store, url);
    store.synchronize();
}

void backOff(SettingsSuite& store, const std::string& url, double now)
{
    const auto host = hostOf(url);
    if (!host)
        return;
    const std::int64_t step = nextStep(storedNumber(store, backoffStepKey(*host)));
    static_cast<void>(store.setInteger(backoffStepKey(*host), step));
    const double delay = std::min(maximumBackoff, 60.0 * static_cast<double>(step));
    static_cast<void>(store.setDouble(backoffKey(*host), now + delay));
    store.synchronize();
}

void clearBackoff(SettingsSuite& store, const std::string& url)
{
    const auto host = hostOf(url);
    if (!host)
        return;
    static_cast<void>(store.remove(backoffKey(*host)));
    static_cast<void>(store.remove(backoffStepKey(*host)));
}

std::optional<std::string> lastModified(const SettingsSuite& store, const std::string& url)
{
    const auto value = store.object(key("lm", url));
    const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    if (!text || !isPrintableAscii(*text))
        return std::nullopt;
    return *text;
}

std::optional<double> httpDate(const std::string& text)
{
    return parseHttpDate(text);
}

std::string key(const std::string& prefix, const std::string& url)
{
    return requestPolicyKeyPrefix + prefix + "." + std::to_string(urlHash(url));
}

std::uint64_t urlHash(std::string_view url)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : url) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string backoffKey(const std::string& host)
{
    return std::string(requestPolicyKeyPrefix) + "backoff." + host;
}

std::string backoffStepKey(const std::string& host)
{
    return std::string(requestPolicyKeyPrefix) + "backoffStep." + host;
}

}  // namespace vesk::RequestPolicy
