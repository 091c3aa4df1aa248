/*
 * Holds settings in a map under a mutex. Each write changes the map and still returns a not-stored
 * result, its reason put together once in the constructor, so a caller can read the value back and
 * yet knows that it will not outlast the process.
 */
#include "platform/settings/MemorySettingsSuite.h"

namespace vesk {

MemorySettingsSuite::MemorySettingsSuite(std::string whyInMemory)
    : m_notStoredReason(
        whyInMemory.empty() ? std::string("it is kept in memory only") : "it is kept in memory only, as " + whyInMemory)
{}

std::unique_ptr<MemorySettingsSuite> MemorySettingsSuite::standingInFor(std::string whyUnreadable)
{
    // The reason is needed twice: it is copied for the constructor here and only then moved into
    // m_readFailure, which a suite made directly leaves empty.
    auto suite = std::make_unique<MemorySettingsSuite>(whyUnreadable);
    suite->m_readFailure = std::move(whyUnreadable);
    return suite;
}

std::optional<SettingsValue> MemorySettingsSuite::object(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

SettingsWrite MemorySettingsSuite::set(const std::string& key, const SettingsValue& value)
{
    std::lock_guard lock(m_mutex);
    m_values.insert_or_assign(key, value);
    return keptInMemoryOnly();
}

SettingsWrite MemorySettingsSuite::remove(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    m_values.erase(key);
    return keptInMemoryOnly();
}

std::vector<std::string> MemorySettingsSuite::keys() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    for (const auto& [key, value] : m_values)
        result.push_back(key);
    return result;
}

}  // namespace vesk
