#pragma once

#include "idle/InhibitCookies.h"

#include <cstdint>
#include <memory>
#include <string>

class QDBusServiceWatcher;

namespace vesk {

// org.freedesktop.ScreenSaver on the session bus, where no one else offers it (X11 without a
// desktop's saver): programs that play video call Inhibit(application, reason) for a cookie and
// UnInhibit(cookie) to release it; a caller that leaves the bus releases its cookies.
class ScreenSaverService {
public:
    // The service, owning the name at /org/freedesktop/ScreenSaver and /ScreenSaver; none where
    // another program owns the name or there is no session bus.
    [[nodiscard]] static std::unique_ptr<ScreenSaverService> claim();
    ~ScreenSaverService();
    ScreenSaverService(const ScreenSaverService&) = delete;
    ScreenSaverService& operator=(const ScreenSaverService&) = delete;

    [[nodiscard]] bool inhibited() const { return m_cookies.held(); }

private:
    class Exported;

    ScreenSaverService();
    std::uint32_t inhibit(const std::string& caller);
    void uninhibit(std::uint32_t cookie, const std::string& caller);
    void callerLeft(const std::string& caller);

    InhibitCookies m_cookies;
    std::unique_ptr<Exported> m_exported;
    std::unique_ptr<QDBusServiceWatcher> m_callers;
    bool m_registered = false;
};

}  // namespace vesk
