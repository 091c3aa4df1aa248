/*
 * Turns stored values into the type a caller asks for, and finds and opens the store behind a
 * suite name. The typed getters go through the virtual object(), so they work alike for every kind
 * of store. A missing key reads as false, 0 or none; hasObject() tells a missing number from a
 * stored 0. openSettingsSuite() tries files under settingsFolder() before it falls back to memory.
 */
#include "platform/SettingsSuite.h"

#include "platform/MemorySettingsSuite.h"
#include "platform/SqliteSettingsSuite.h"
#include "platform/UserHome.h"

#include <cstdlib>
#include <errno.h>

namespace vesk {

bool SettingsSuite::boolForKey(const std::string& key) const
{
    const auto value = object(key);
    return value && boolReading(*value);
}

std::int64_t SettingsSuite::integerForKey(const std::string& key) const
{
    const auto value = object(key);
    return value ? integerReading(*value) : 0;
}

double SettingsSuite::doubleForKey(const std::string& key) const
{
    const auto value = object(key);
    return value ? doubleReading(*value) : 0;
}

std::optional<std::string> SettingsSuite::stringForKey(const std::string& key) const
{
    const auto value = object(key);
    return value ? textReading(*value) : std::nullopt;
}

std::optional<Data> SettingsSuite::dataForKey(const std::string& key) const
{
    const auto value = object(key);
    // No conversion here: a value of another kind, text included, counts as missing.
    if (!value || !std::holds_alternative<Data>(*value))
        return std::nullopt;
    return std::get<Data>(*value);
}

std::string settingsFolder()
{
    // A variable that is set but empty counts as unset.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/vesk";
    const std::string home = realHome();
    return (home.empty() ? std::string("/tmp") : home) + "/.config/vesk";
}

namespace {

// A suite name becomes a file name: it must not reach outside the settings folder.
bool isUsableSuiteName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

std::unique_ptr<SettingsSuite> openSettingsSuite(const std::string& suiteName, double busyTimeout)
{
    const std::string folder = settingsFolder();
    // This text stays only when the name is refused, as for "a/b"; a failed open replaces it. The
    // suite in memory gets the reason the named suite failed, not the standard one.
    std::string reason = "the suite name " + suiteName + " cannot name a file";
    if (isUsableSuiteName(suiteName)) {
        auto named = SqliteSettingsSuite::openWithReason(folder + "/" + suiteName + ".sqlite3", busyTimeout);
        if (auto* suite = std::get_if<std::unique_ptr<SqliteSettingsSuite>>(&named))
            return std::move(*suite);
        reason = std::get<std::string>(named);
    }
    if (auto standard = SqliteSettingsSuite::open(folder + "/" + program_invocation_short_name + ".sqlite3", busyTimeout))
        return standard;
    return std::make_unique<MemorySettingsSuite>(reason);
}

}  // namespace vesk
