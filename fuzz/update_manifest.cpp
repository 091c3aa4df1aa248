// The update manifest, as the options window reads it, and the version comparison that decides
// on the notice. A version read from a manifest is its "mac" text, 1 to 32 bytes of printable
// ASCII; "newer than" is a strict weak order over the manifest's version and its lines: never
// newer than itself, never both ways, transitive, and so is being neither.
#include "FuzzInput.h"
#include "saver/options/UpdateCheck.h"
#include "saver/options/VersionComparison.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

void checkVersionText(const std::string& body, const std::string& version)
{
    if (version.empty() || version.size() > vesk::UpdateCheck::maximumVersionLength)
        __builtin_trap();
    for (const char c : version) {
        if (c < 0x20 || c > 0x7E)
            __builtin_trap();
    }
    const auto manifest = nlohmann::json::parse(body, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object() || !manifest.contains("mac") || manifest["mac"] != version)
        __builtin_trap();
}

bool newer(const std::string& a, const std::string& b)
{
    return vesk::isVersionNewerThan(a, b);
}

void checkStrictWeakOrder(const std::string& a, const std::string& b, const std::string& c)
{
    if (newer(a, a))
        __builtin_trap();
    if (newer(a, b) && newer(b, a))
        __builtin_trap();
    if (newer(a, b) && newer(b, c) && !newer(a, c))
        __builtin_trap();
    const auto neither = [](const std::string& x, const std::string& y) { return !newer(x, y) && !newer(y, x); };
    if (neither(a, b) && neither(b, c) && !neither(a, c))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(vesk::fuzz::textOf(data, size));
    std::vector<std::string> versions = vesk::fuzz::wordsOf(body);
    if (const auto latest = vesk::UpdateCheck::latestVersion(body)) {
        checkVersionText(body, *latest);
        versions.push_back(*latest);
    }
    versions.push_back("0");
    // Every ordered triple of the last few, the manifest's version and 0 among them.
    constexpr std::size_t maximumVersions = 6;
    if (versions.size() > maximumVersions)
        versions.erase(versions.begin(), versions.end() - maximumVersions);
    for (const auto& a : versions) {
        for (const auto& b : versions) {
            for (const auto& c : versions)
                checkStrictWeakOrder(a, b, c);
        }
    }
    return 0;
}
