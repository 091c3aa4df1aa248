#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vesk {

// The inhibitions that programs hold through org.freedesktop.ScreenSaver's Inhibit where
// vesk-idle owns that name: each a cookie, held until released or until its caller leaves.
class InhibitCookies {
public:
    // A new cookie, held for `caller` (its name on the bus); never 0, which callers take as none.
    std::uint32_t inhibit(const std::string& caller);
    // Releases a cookie; an unknown one is ignored.
    void uninhibit(std::uint32_t cookie);
    // Releases every cookie of a caller that has left.
    void forget(const std::string& caller);

    [[nodiscard]] bool held() const { return !m_callers.empty(); }
    // Whether `caller` still holds a cookie.
    [[nodiscard]] bool holds(const std::string& caller) const;

private:
    std::map<std::uint32_t, std::string> m_callers;
    std::uint32_t m_last = 0;
};

}  // namespace vesk
