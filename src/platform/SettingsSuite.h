#pragma once

#include "platform/SettingsValue.h"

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
    virtual void set(const std::string& key, const SettingsValue& value) = 0;
    virtual void remove(const std::string& key) = 0;
    [[nodiscard]] virtual std::vector<std::string> keys() const = 0;
    // Every write is durable when it returns; this stays for callers that want to say so.
    virtual void synchronize() = 0;

    [[nodiscard]] bool hasObject(const std::string& key) const { return object(key).has_value(); }
    [[nodiscard]] bool boolForKey(const std::string& key) const;
    [[nodiscard]] std::int64_t integerForKey(const std::string& key) const;
    [[nodiscard]] double doubleForKey(const std::string& key) const;
    [[nodiscard]] std::optional<std::string> stringForKey(const std::string& key) const;
    [[nodiscard]] std::optional<Data> dataForKey(const std::string& key) const;

    void setBool(const std::string& key, bool value) { set(key, SettingsValue(value)); }
    void setInteger(const std::string& key, std::int64_t value) { set(key, SettingsValue(value)); }
    void setDouble(const std::string& key, double value) { set(key, SettingsValue(value)); }
    void setString(const std::string& key, std::string value) { set(key, SettingsValue(std::move(value))); }
    void setData(const std::string& key, Data value) { set(key, SettingsValue(std::move(value))); }
};

// The folder that holds every suite: $XDG_CONFIG_HOME/vesk, or ~/.config/vesk.
[[nodiscard]] std::string settingsFolder();

// The suite of that name; when it cannot be opened, the program's standard store; when neither
// can be opened, a suite in memory, so callers always have one.
[[nodiscard]] std::unique_ptr<SettingsSuite> openSettingsSuite(const std::string& suiteName);

}  // namespace vesk
