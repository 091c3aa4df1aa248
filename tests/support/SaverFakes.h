#pragma once

#include "platform/runtime/NotificationCenter.h"
#include "saver/view/SaverServices.h"
#include "support/FakeDistributedNotificationCenter.h"
#include "support/FakeLocationService.h"
#include "support/ManualHttpClient.h"

#include <memory>
#include <vector>

namespace vesk::test {

// The host's side of a saver view in tests: a manual HTTP client, a fake location service for
// every view, and notification centres that reach nothing beyond the test. Each call of
// `services` stands for one process: the views given the same services share their fetches.
struct SaverFakes {
    [[nodiscard]] SaverServices services(
        const Clock& clock, MainQueue& mainQueue, ProcessFonts& fonts,
        SettingsDomain::MeasurementSystemSource measurementSystem = [] { return MeasurementSystem::Metric; })
    {
        temperatureFetches.push_back(std::make_unique<SharedTemperatureFetcher>(http, mainQueue, clock));
        return SaverServices {
            .clock = clock,
            .mainQueue = mainQueue,
            .fonts = fonts,
            .measurementSystem = std::move(measurementSystem),
            .hourCycle = [this] { return hourCycle; },
            .http = http,
            .temperatureFetches = *temperatureFetches.back(),
            .makeLocationService =
                [this] {
                    auto service = std::make_unique<FakeLocationService>();
                    locationServices.push_back(service.get());
                    return service;
                },
            .notifications = notifications,
            .distributedNotifications = distributedNotifications,
        };
    }

    ManualHttpClient http;
    // The clock of the test's "locale": 12-hour, as in C.
    HourCycle hourCycle = HourCycle::Twelve;
    std::vector<std::unique_ptr<SharedTemperatureFetcher>> temperatureFetches;
    NotificationCenter notifications;
    FakeDistributedNotificationCenter distributedNotifications;
    // Every location service made, oldest first; each is owned by its view's location manager.
    std::vector<FakeLocationService*> locationServices;
};

}  // namespace vesk::test
