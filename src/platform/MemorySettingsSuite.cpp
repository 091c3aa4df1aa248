/*
 * Keeps settings in a map behind one mutex, which is held for the whole of each method here, so
 * calls from several threads cannot see a half-made change.
 */
#include "platform/MemorySettingsSuite.h"

namespace vesk {

std::optional<SettingsValue> MemorySettingsSuite::object(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

void MemorySettingsSuite::set(const std::string& key, const SettingsValue& value)
{
    std::lock_guard lock(m_mutex);
    m_values.insert_or_assign(key, value);
}

void MemorySettingsSuite::remove(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    m_values.erase(key);
}

// The keys come out sorted, as std::map iterates in order, and are a copy that later changes do
// not touch.
std::vector<std::string> MemorySettingsSuite::keys() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    for (const auto& [key, value] : m_values)
        result.push_back(key);
    return result;
}

}  // namespace vesk
