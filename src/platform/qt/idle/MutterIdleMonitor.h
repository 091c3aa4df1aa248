#pragma once

#include "idle/IdleMonitor.h"
#include "platform/qt/idle/DBusSignal.h"

#include <cstdint>
#include <optional>

namespace vesk {

// GNOME's idle time, from its compositor's org.gnome.Mutter.IdleMonitor on the session bus: an
// idle watch, and after each firing a watch for the next input.
class MutterIdleMonitor final : public IdleMonitor {
public:
    MutterIdleMonitor();
    ~MutterIdleMonitor() override;
    MutterIdleMonitor(const MutterIdleMonitor&) = delete;
    MutterIdleMonitor& operator=(const MutterIdleMonitor&) = delete;

    // Whether the session's compositor offers the monitor.
    [[nodiscard]] static bool offered();

    bool watch(double idleSeconds, Event becameIdle, Event becameActive) override;

private:
    void watchFired(std::uint32_t id);
    [[nodiscard]] std::optional<std::uint32_t> addWatch(const char* method, std::optional<std::uint64_t> milliseconds);
    void removeWatch(std::optional<std::uint32_t>& id);

    DBusSignal m_fired;
    Event m_becameIdle;
    Event m_becameActive;
    std::optional<std::uint32_t> m_idleWatch;
    std::optional<std::uint32_t> m_activeWatch;
};

}  // namespace vesk
