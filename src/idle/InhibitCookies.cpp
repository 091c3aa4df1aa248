/*
 * Keeps a map from cookie to caller, so one caller may hold several cookies, each released alone
 * or all together.
 */
#include "idle/InhibitCookies.h"

#include <algorithm>

namespace vesk {

std::uint32_t InhibitCookies::inhibit(const std::string& caller)
{
    // The counter wraps: after 4294967295 comes 0, which is skipped, then 1, unless that cookie is
    // still held.
    do
        ++m_last;
    while (m_last == 0 || m_callers.contains(m_last));
    m_callers.emplace(m_last, caller);
    return m_last;
}

void InhibitCookies::uninhibit(std::uint32_t cookie)
{
    m_callers.erase(cookie);
}

void InhibitCookies::forget(const std::string& caller)
{
    std::erase_if(m_callers, [&](const auto& entry) { return entry.second == caller; });
}

bool InhibitCookies::holds(const std::string& caller) const
{
    return std::any_of(m_callers.begin(), m_callers.end(), [&](const auto& entry) { return entry.second == caller; });
}

}  // namespace vesk
