#pragma once

#include "idle/IdleInhibitors.h"
#include "idle/IdleMonitor.h"
#include "idle/SaverLauncher.h"
#include "platform/runtime/MainQueue.h"
#include "platform/runtime/OwnerLifetime.h"

#include <cstdint>
#include <functional>

namespace vesk {

// What vesk-idle decides: once the session has been idle long enough and nothing inhibits
// idleness, it starts one saver and waits for it to end; then it waits for the next idleness.
class IdleSession {
public:
    using IdleSeconds = std::function<double()>;

    IdleSession(
        IdleMonitor& monitor, IdleInhibitors& inhibitors, SaverLauncher& launcher, MainQueue& queue, IdleSeconds idleSeconds);

    // Starts watching for idleness; whether the desktop took the watch.
    [[nodiscard]] bool start();
    // Follows a changed setting: a new idle time replaces the watch. Whether the desktop took it
    // (an unchanged time keeps the watch).
    bool settingsChanged();

    enum class State {
        Active,     // waiting for the session to go idle
        Inhibited,  // idle, but something inhibits idleness: asked again after another idle time
        Showing,    // the saver runs
    };
    [[nodiscard]] State state() const { return m_state; }

private:
    bool watch();
    void becameIdle();
    void becameActive();
    void showSaverUnlessInhibited();
    void saverEnded();

    IdleMonitor& m_monitor;
    IdleInhibitors& m_inhibitors;
    SaverLauncher& m_launcher;
    MainQueue& m_queue;
    IdleSeconds m_idleSeconds;
    double m_watchedSeconds = 0;
    State m_state = State::Active;
    // Tells a pending look at the inhibitors that the session has been active since it was queued.
    std::uint64_t m_idlePeriod = 0;
    OwnerLifetime m_lifetime;
};

}  // namespace vesk
