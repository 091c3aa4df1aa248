#pragma once

#include "platform/settings/SettingsSuite.h"

#include <map>
#include <memory>
#include <mutex>

namespace vesk {

// A suite in front of another that loses no value to a failed write: a write or removal the
// other suite did not store is kept here, read back from here, and tried again before the next
// write. A program that may not wait long for another process's lock (the saver on its main
// thread) keeps its values this way until the lock is gone.
class RetryingSettingsSuite final : public SettingsSuite {
public:
    explicit RetryingSettingsSuite(std::unique_ptr<SettingsSuite> stored);

    [[nodiscard]] std::optional<SettingsValue> object(const std::string& key) const override;
    // Stores what is still waiting first; when that fails, the new value waits with it and the
    // failure is returned, so one write waits for a lock at most once.
    [[nodiscard]] SettingsWrite set(const std::string& key, const SettingsValue& value) override;
    [[nodiscard]] SettingsWrite remove(const std::string& key) override;
    [[nodiscard]] std::vector<std::string> keys() const override;
    void synchronize() override { m_stored->synchronize(); }
    [[nodiscard]] std::optional<std::string> readFailure() const override { return m_stored->readFailure(); }

    // Stores what still waits, as before a program ends: the first failure, with its reason,
    // when something could still not be stored.
    [[nodiscard]] SettingsWrite storeWaiting();

private:
    [[nodiscard]] SettingsWrite write(const std::string& key, const std::optional<SettingsValue>& value);
    [[nodiscard]] SettingsWrite writeThrough(const std::string& key, const std::optional<SettingsValue>& value);

    std::unique_ptr<SettingsSuite> m_stored;
    mutable std::mutex m_mutex;
    std::map<std::string, std::optional<SettingsValue>> m_unstored;  // none: a removal
};

}  // namespace vesk
