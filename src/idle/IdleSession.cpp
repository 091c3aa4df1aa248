#include "idle/IdleSession.h"

#include <utility>

namespace vesk {

IdleSession::IdleSession(
    IdleMonitor& monitor, IdleInhibitors& inhibitors, SaverLauncher& launcher, MainQueue& queue, IdleSeconds idleSeconds)
    : m_monitor(monitor)
    , m_inhibitors(inhibitors)
    , m_launcher(launcher)
    , m_queue(queue)
    , m_idleSeconds(std::move(idleSeconds))
{}

bool IdleSession::start()
{
    return watch();
}

bool IdleSession::settingsChanged()
{
    return m_idleSeconds() == m_watchedSeconds || watch();
}

bool IdleSession::watch()
{
    m_watchedSeconds = m_idleSeconds();
    const auto alive = m_lifetime.watch();
    return m_monitor.watch(
        m_watchedSeconds,
        [this, alive] {
            if (alive.alive())
                becameIdle();
        },
        [this, alive] {
            if (alive.alive())
                becameActive();
        });
}

void IdleSession::becameIdle()
{
    if (m_state == State::Active)
        showSaverUnlessInhibited();
}

void IdleSession::becameActive()
{
    ++m_idlePeriod;
    // A time written without an announcement (another program's copy of the settings, a write
    // without the session bus) counts from the next idle period on.
    const auto alive = m_lifetime.watch();
    m_queue.async([this, alive] {
        if (alive.alive())
            settingsChanged();
    });
    // A running saver ends by itself on that input; the session is active once it has.
    if (m_state == State::Inhibited)
        m_state = State::Active;
}

void IdleSession::showSaverUnlessInhibited()
{
    if (m_inhibitors.inhibited()) {
        // The desktop tells of no end of an inhibition; one more idle time without input is asked.
        m_state = State::Inhibited;
        const auto alive = m_lifetime.watch();
        const std::uint64_t period = m_idlePeriod;
        m_queue.asyncAfter(m_watchedSeconds, [this, alive, period] {
            if (alive.alive() && period == m_idlePeriod && m_state == State::Inhibited)
                showSaverUnlessInhibited();
        });
        return;
    }
    m_state = State::Active;
    // A saver started by hand shows already; the next idleness is waited for.
    if (m_launcher.aSaverRuns())
        return;
    const auto alive = m_lifetime.watch();
    if (m_launcher.start([this, alive] {
            if (alive.alive())
                saverEnded();
        }))
        m_state = State::Showing;
}

void IdleSession::saverEnded()
{
    m_state = State::Active;
}

}  // namespace vesk
