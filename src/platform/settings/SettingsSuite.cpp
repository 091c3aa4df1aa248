/*
 * Builds the typed getters on the virtual object() and decides which file a named suite is opened
 * from. A getter looks its key up once and hands the value to the matching reading, so kinds
 * convert on the way out and the stored value keeps its own. openSettingsSuite() joins
 * settingsFolder(), a checked name and the extension, then leaves the opening to
 * SettingsDatabaseOpener.
 */
#include "platform/settings/SettingsSuite.h"

#include "platform/settings/SettingsDatabaseOpener.h"
#include "platform/files/UserHome.h"

#include <cstdlib>
#include <iostream>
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
    // A missing key reads like a stored 0; hasObject() tells the two apart.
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
    // Other kinds are not converted to bytes: stored text gives nothing here.
    if (!value || !std::holds_alternative<Data>(*value))
        return std::nullopt;
    return std::get<Data>(*value);
}

std::string settingsFolder()
{
    // An empty variable counts as unset; otherwise the folder would become "/vesk" at the root.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/vesk";
    const std::string home = realHome();
    return (home.empty() ? std::string("/tmp") : home) + "/.config/vesk";
}

bool isPlainSuiteName(const std::string& name)
{
    // A NUL would end the path early, naming another file than the one meant.
    return !name.empty() && name.find_first_of(std::string("/\0", 2)) == std::string::npos && name != "." && name != "..";
}

std::unique_ptr<SettingsSuite> openSettingsSuite(const std::string& suiteName, double busyTimeout)
{
    const std::string fileName = isPlainSuiteName(suiteName) ? suiteName : program_invocation_short_name;
    return SettingsDatabaseOpener(busyTimeout, std::cerr).open(settingsFolder() + "/" + fileName + ".sqlite3");
}

}  // namespace vesk
