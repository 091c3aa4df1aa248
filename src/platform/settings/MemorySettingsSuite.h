#pragma once

#include "platform/settings/SettingsSuite.h"

#include <map>
#include <memory>
#include <mutex>

namespace vesk {

// A suite that lives only as long as the process: the last resort when no file can be opened,
// and a store for what need not outlive the process. It keeps every value it is given, but no
// other process sees them, so no write counts as stored.
class MemorySettingsSuite final : public SettingsSuite {
public:
    // `whyInMemory` says why no file holds the values; it becomes part of each write's reason.
    explicit MemorySettingsSuite(std::string whyInMemory = {});
    // In place of a store that could not be opened or read: its reads say so.
    [[nodiscard]] static std::unique_ptr<MemorySettingsSuite> standingInFor(std::string whyUnreadable);

    [[nodiscard]] std::optional<SettingsValue> object(const std::string& key) const override;
    [[nodiscard]] SettingsWrite set(const std::string& key, const SettingsValue& value) override;
    [[nodiscard]] SettingsWrite remove(const std::string& key) override;
    [[nodiscard]] std::vector<std::string> keys() const override;
    void synchronize() override {}
    [[nodiscard]] std::optional<std::string> readFailure() const override { return m_readFailure; }

private:
    [[nodiscard]] SettingsWrite keptInMemoryOnly() const { return SettingsWrite::notStored(m_notStoredReason); }

    const std::string m_notStoredReason;
    std::optional<std::string> m_readFailure;
    mutable std::mutex m_mutex;
    std::map<std::string, SettingsValue> m_values;
};

}  // namespace vesk
