#pragma once

#include "platform/SettingsSuite.h"

#include <map>
#include <mutex>

namespace vesk {

// A suite that lives only as long as the process: the last resort when no file can be opened.
class MemorySettingsSuite final : public SettingsSuite {
public:
    [[nodiscard]] std::optional<SettingsValue> object(const std::string& key) const override;
    void set(const std::string& key, const SettingsValue& value) override;
    void remove(const std::string& key) override;
    [[nodiscard]] std::vector<std::string> keys() const override;
    void synchronize() override { }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, SettingsValue> m_values;
};

}  // namespace vesk
