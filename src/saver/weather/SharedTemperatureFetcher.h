#pragma once

#include "platform/runtime/Clock.h"
#include "platform/runtime/MainQueue.h"
#include "platform/http/HttpClient.h"
#include "saver/settings/SettingsDomain.h"
#include "saver/weather/Outcome.h"
#include "saver/weather/TemperatureFetcher.h"
#include "saver/weather/TemperatureRequest.h"

#include <functional>
#include <memory>
#include <vector>

namespace vesk {

// The temperature fetches of one saver process, which all its views ask through: a request
// that is out already is not sent again, and its outcome goes to every view that asked for it
// meanwhile. Every screen of a process then costs the services one request.
//
// The client, queue and clock are borrowed and must outlive it. The request policy is booked
// through a settings connection of its own, opened with the first fetch.
class SharedTemperatureFetcher {
public:
    using OutcomeCompletion = std::function<void(Outcome)>;

    SharedTemperatureFetcher(HttpClient& client, MainQueue& mainQueue, const Clock& clock);
    SharedTemperatureFetcher(const SharedTemperatureFetcher&) = delete;
    SharedTemperatureFetcher& operator=(const SharedTemperatureFetcher&) = delete;

    // Runs `completion` once with the outcome for `wanted`, on the main queue, unless `asker`
    // has ended by then. An asker already waiting for the same request is not added again.
    void fetchTemperature(const TemperatureRequest& wanted, std::weak_ptr<const void> asker, OutcomeCompletion completion);
    [[nodiscard]] bool isInFlight(const TemperatureRequest& wanted) const;

private:
    struct Waiter {
        std::weak_ptr<const void> asker;
        OutcomeCompletion completion;
    };
    struct Fetch {
        TemperatureRequest wanted;
        std::vector<Waiter> waiters;
    };

    [[nodiscard]] TemperatureFetcher& fetcher();
    [[nodiscard]] std::vector<Fetch>::iterator fetchFor(const TemperatureRequest& wanted);
    void land(const TemperatureRequest& wanted, const Outcome& outcome);

    HttpClient& m_client;
    MainQueue& m_mainQueue;
    const Clock& m_clock;
    SettingsDomain m_settings;
    std::vector<Fetch> m_inFlight;
    // Last: its answers under way borrow the settings.
    std::unique_ptr<TemperatureFetcher> m_fetcher;
};

}  // namespace vesk
