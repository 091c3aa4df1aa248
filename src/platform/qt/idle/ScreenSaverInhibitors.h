#pragma once

#include "idle/IdleInhibitors.h"

#include <memory>

namespace vesk {

class ScreenSaverService;

// The inhibitors that programs hold through org.freedesktop.ScreenSaver. Where vesk-idle may
// offer that name (`serve`, on X11) and no one else owns it, it owns it and counts the cookies
// itself. Where another program owns it (KDE's screen locker), that owner is asked: the
// interface has no call that tells of inhibitions, so what is asked is GetActive, whether the
// owner's own saver or lock shows.
class ScreenSaverInhibitors final : public IdleInhibitors {
public:
    explicit ScreenSaverInhibitors(bool serve);
    ~ScreenSaverInhibitors() override;
    ScreenSaverInhibitors(const ScreenSaverInhibitors&) = delete;
    ScreenSaverInhibitors& operator=(const ScreenSaverInhibitors&) = delete;

    [[nodiscard]] bool inhibited() override;

private:
    bool m_serve;
    std::unique_ptr<ScreenSaverService> m_service;
};

}  // namespace vesk
