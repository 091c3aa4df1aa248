// The request policy's readings of its own entries and of an answer's headers. One line each:
// the URL, the answer's Last-Modified and Expires, then the stored backoff deadline, backoff
// step, freshness, Last-Modified and send time entries, each "KIND VALUE" (b, i, d, s; anything
// else is data) or empty for an absent entry.
#include "FuzzInput.h"
#include "platform/settings/MemorySettingsSuite.h"
#include "platform/http/Url.h"
#include "saver/weather/RequestPolicy.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr double now = 1'700'000'000;  // seconds since 1970

std::optional<vesk::SettingsValue> storedValue(const std::string& line)
{
    if (line.empty())
        return std::nullopt;
    const std::string text = line.substr(std::min<std::size_t>(2, line.size()));
    switch (line.front()) {
    case 'b': return vesk::SettingsValue(text == "1");
    case 'i': return vesk::SettingsValue(std::int64_t(std::strtoll(text.c_str(), nullptr, 10)));
    case 'd': return vesk::SettingsValue(std::strtod(text.c_str(), nullptr));
    case 's': return vesk::SettingsValue(text);
    default: return vesk::SettingsValue(vesk::Data(text.begin(), text.end()));
    }
}

std::string lineAt(const std::vector<std::string>& lines, std::size_t index)
{
    return index < lines.size() ? lines[index] : std::string();
}

void store(vesk::SettingsSuite& suite, const std::string& key, const std::string& line)
{
    // A suite in memory never reports a write as stored; it keeps the value all the same.
    if (const auto value = storedValue(line))
        static_cast<void>(suite.set(key, *value));
}

std::string hostOf(const std::string& url)
{
    const auto parsed = vesk::Url::parse(url);
    return parsed ? parsed->host() : std::string();
}

bool isPrintableAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Policy = vesk::RequestPolicy;
    const auto lines = vesk::fuzz::wordsOf(vesk::fuzz::textOf(data, size));
    const std::string url = lineAt(lines, 0);
    const std::string host = hostOf(url);

    vesk::MemorySettingsSuite suite;
    store(suite, Policy::backoffKey(host), lineAt(lines, 3));
    store(suite, Policy::backoffStepKey(host), lineAt(lines, 4));
    store(suite, Policy::key("exp", url), lineAt(lines, 5));
    store(suite, Policy::key("lm", url), lineAt(lines, 6));
    store(suite, Policy::key("sent", url), lineAt(lines, 7));

    (void)Policy::mayRequest(suite, url, now);
    (void)Policy::lastModified(suite, url);
    Policy::backOff(suite, url, now);
    (void)Policy::mayRequest(suite, url, now);

    vesk::HttpResponse response {.status = 200, .headers = {}};
    if (lines.size() > 1)
        response.headers.emplace_back("Last-Modified", lines[1]);
    if (lines.size() > 2)
        response.headers.emplace_back("Expires", lines[2]);
    const auto before = Policy::lastModified(suite, url);
    Policy::record(suite, response, url, now);
    // A Last-Modified is kept byte for byte or not at all, and only as printable ASCII.
    const auto after = Policy::lastModified(suite, url);
    if (lines.size() > 1 && after && after != lines[1] && after != before)
        __builtin_trap();
    if (after && !isPrintableAscii(*after))
        __builtin_trap();
    // An answer just booked is fresh, and was not yet a second before its request went out.
    if (!Policy::isFresh(suite, url, now) || Policy::isFresh(suite, url, now - 1))
        __builtin_trap();
    return 0;
}
