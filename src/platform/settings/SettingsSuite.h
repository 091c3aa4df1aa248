#pragma once

#include "platform/settings/SettingsValue.h"
#include "platform/settings/SettingsWrite.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

// A named, persistent key/value store shared by every process of the system.
// Safe for single reads and writes from any thread.
class SettingsSuite {
public:
    virtual ~SettingsSuite() = default;

    [[nodiscard]] virtual std::optional<SettingsValue> object(const std::string& key) const = 0;
    // Each write and removal says whether it was stored; one that was not leaves the stored
    // value as it was.
    [[nodiscard]] virtual SettingsWrite set(const std::string& key, const SettingsValue& value) = 0;
    [[nodiscard]] virtual SettingsWrite remove(const std::string& key) = 0;
    [[nodiscard]] virtual std::vector<std::string> keys() const = 0;
    // Every write is durable when it returns. This follows the store's file when another
    // program has replaced or removed it, so that later reads and writes are of the file now
    // at its place; call it when a change was announced.
    virtual void synchronize() = 0;
    // Why the stored values could not be read, when they could not (reads then find nothing).
    [[nodiscard]] virtual std::optional<std::string> readFailure() const { return std::nullopt; }

    [[nodiscard]] bool hasObject(const std::string& key) const { return object(key).has_value(); }
    [[nodiscard]] bool boolForKey(const std::string& key) const;
    [[nodiscard]] std::int64_t integerForKey(const std::string& key) const;
    [[nodiscard]] double doubleForKey(const std::string& key) const;
    [[nodiscard]] std::optional<std::string> stringForKey(const std::string& key) const;
    [[nodiscard]] std::optional<Data> dataForKey(const std::string& key) const;

    [[nodiscard]] SettingsWrite setBool(const std::string& key, bool value) { return set(key, SettingsValue(value)); }
    [[nodiscard]] SettingsWrite setInteger(const std::string& key, std::int64_t value) { return set(key, SettingsValue(value)); }
    [[nodiscard]] SettingsWrite setDouble(const std::string& key, double value) { return set(key, SettingsValue(value)); }
    [[nodiscard]] SettingsWrite setString(const std::string& key, std::string value)
    {
        return set(key, SettingsValue(std::move(value)));
    }
    [[nodiscard]] SettingsWrite setData(const std::string& key, Data value) { return set(key, SettingsValue(std::move(value))); }
};

// The folder that holds every suite: $XDG_CONFIG_HOME/vesk, or ~/.config/vesk.
[[nodiscard]] std::string settingsFolder();

// How long a write waits for another process's write to end, in seconds. The saver writes on
// its main thread, which must not stall a frame for long; it keeps what it could not store and
// writes it again later. vesk and the installer answer a person within 5 s all told, starting
// the process and opening the database included.
inline constexpr double saverBusyTimeout = 0.1;
inline constexpr double commandBusyTimeout = 4.5;

// Whether the name can name a suite's file: a plain file name inside the settings folder.
[[nodiscard]] bool isPlainSuiteName(const std::string& name);

// The suite of that name in the settings folder, opened by SettingsDatabaseOpener (a damaged
// file is moved aside; a file that cannot be used leaves a suite whose writes are not stored).
// A name that is no plain file name cannot be opened by name: it opens the program's standard
// store instead.
[[nodiscard]] std::unique_ptr<SettingsSuite> openSettingsSuite(
    const std::string& suiteName, double busyTimeout = saverBusyTimeout);

}  // namespace vesk
