/*
 * Passes writes on to the wrapped suite and keeps those that fail in a map, from which later
 * writes and storeWaiting() try them again in key order. Reads and key lists lay that map over the
 * wrapped suite's answers, so a caller sees its latest values whether stored or not.
 */
#include "platform/settings/RetryingSettingsSuite.h"

#include <set>

namespace vesk {

RetryingSettingsSuite::RetryingSettingsSuite(std::unique_ptr<SettingsSuite> stored)
    : m_stored(std::move(stored))
{}

std::optional<SettingsValue> RetryingSettingsSuite::object(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    // A waiting removal returns its empty value here, so the old value the wrapped suite may still
    // hold does not show through.
    if (const auto waiting = m_unstored.find(key); waiting != m_unstored.end())
        return waiting->second;
    return m_stored->object(key);
}

SettingsWrite RetryingSettingsSuite::set(const std::string& key, const SettingsValue& value)
{
    std::lock_guard lock(m_mutex);
    return write(key, value);
}

SettingsWrite RetryingSettingsSuite::remove(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    return write(key, std::nullopt);
}

std::vector<std::string> RetryingSettingsSuite::keys() const
{
    std::lock_guard lock(m_mutex);
    const auto storedKeys = m_stored->keys();
    std::set<std::string> all(storedKeys.begin(), storedKeys.end());
    for (const auto& [key, value] : m_unstored) {
        if (value)
            all.insert(key);
        else
            all.erase(key);
    }
    return {all.begin(), all.end()};
}

SettingsWrite RetryingSettingsSuite::write(const std::string& key, const std::optional<SettingsValue>& value)
{
    // The new write replaces an older one waiting for the same key, which is therefore not tried
    // again.
    m_unstored.erase(key);
    for (auto waiting = m_unstored.begin(); waiting != m_unstored.end();) {
        const SettingsWrite retried = writeThrough(waiting->first, waiting->second);
        if (!retried) {
            // The first failure ends the round. With a and b waiting and a failing, a write of c
            // makes one attempt and leaves all three waiting.
            m_unstored.insert_or_assign(key, value);
            return retried;
        }
        waiting = m_unstored.erase(waiting);
    }
    const SettingsWrite written = writeThrough(key, value);
    if (!written)
        m_unstored.insert_or_assign(key, value);
    return written;
}

SettingsWrite RetryingSettingsSuite::storeWaiting()
{
    std::lock_guard lock(m_mutex);
    for (auto waiting = m_unstored.begin(); waiting != m_unstored.end();) {
        const SettingsWrite retried = writeThrough(waiting->first, waiting->second);
        if (!retried)
            return retried;
        // Each entry goes as soon as it is stored, so a failure further on does not make the next
        // call write it again.
        waiting = m_unstored.erase(waiting);
    }
    return SettingsWrite::stored();
}

SettingsWrite RetryingSettingsSuite::writeThrough(const std::string& key, const std::optional<SettingsValue>& value)
{
    return value ? m_stored->set(key, *value) : m_stored->remove(key);
}

}  // namespace vesk
