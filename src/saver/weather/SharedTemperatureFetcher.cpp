/*
 * Joins equal temperature requests that overlap in time into one fetch. The first request opens an
 * entry and starts the fetch, later equal ones only add themselves as waiters, and the landing
 * outcome closes the entry and goes to the waiters still alive. The list has no lock, so calls
 * belong on the main queue, where outcomes land.
 */
#include "saver/weather/SharedTemperatureFetcher.h"

#include <algorithm>

namespace vesk {

namespace {

// Two weak pointers with neither ordered before the other share an owner; unlike comparing locked
// pointers, this still tells askers apart after they have ended.
bool isSameAsker(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

SharedTemperatureFetcher::SharedTemperatureFetcher(HttpClient& client, MainQueue& mainQueue, const Clock& clock)
    : m_client(client)
    , m_mainQueue(mainQueue)
    , m_clock(clock)
    , m_settings(clock)
{}

TemperatureFetcher& SharedTemperatureFetcher::fetcher()
{
    if (!m_fetcher)
        m_fetcher = std::make_unique<TemperatureFetcher>(m_client, m_mainQueue, m_settings.defaults(), m_clock);
    return *m_fetcher;
}

std::vector<SharedTemperatureFetcher::Fetch>::iterator SharedTemperatureFetcher::fetchFor(const TemperatureRequest& wanted)
{
    return std::find_if(m_inFlight.begin(), m_inFlight.end(), [&](const Fetch& fetch) { return fetch.wanted == wanted; });
}

bool SharedTemperatureFetcher::isInFlight(const TemperatureRequest& wanted) const
{
    return std::any_of(m_inFlight.begin(), m_inFlight.end(), [&](const Fetch& fetch) { return fetch.wanted == wanted; });
}

void SharedTemperatureFetcher::fetchTemperature(
    const TemperatureRequest& wanted, std::weak_ptr<const void> asker, OutcomeCompletion completion)
{
    if (const auto out = fetchFor(wanted); out != m_inFlight.end()) {
        const bool waits = std::any_of(
            out->waiters.begin(), out->waiters.end(), [&](const Waiter& waiter) { return isSameAsker(waiter.asker, asker); });
        // A repeated asker keeps its first completion; the new one is dropped.
        if (!waits)
            out->waiters.push_back({std::move(asker), std::move(completion)});
        return;
    }
    // The entry goes in before the fetch starts, as land finds the waiters through it.
    m_inFlight.push_back({wanted, {{std::move(asker), std::move(completion)}}});
    // The settings file may have been replaced since the last fetch; the policy goes to the one now in place.
    m_settings.defaults().synchronize();
    fetcher().fetchTemperature(wanted, [this, wanted](Outcome outcome) { land(wanted, outcome); });
}

void SharedTemperatureFetcher::land(const TemperatureRequest& wanted, const Outcome& outcome)
{
    const auto found = fetchFor(wanted);
    if (found == m_inFlight.end())
        return;
    // A waiter may ask again from its completion: the fetch is no longer out by then.
    const std::vector<Waiter> waiters = std::move(found->waiters);
    m_inFlight.erase(found);
    for (const Waiter& waiter : waiters) {
        // Locking keeps the asker alive while its completion runs.
        if (const auto alive = waiter.asker.lock())
            waiter.completion(outcome);
    }
}

}  // namespace vesk
