#pragma once

#include "platform/runtime/Clock.h"
#include "platform/runtime/DistributedNotificationCenter.h"
#include "platform/runtime/MainQueue.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/http/HttpClient.h"
#include "platform/location/LocationService.h"
#include "saver/look/ProcessFonts.h"
#include "platform/view/OptionsWindowFactory.h"
#include "saver/settings/SettingsDomain.h"
#include "saver/weather/SharedTemperatureFetcher.h"

#include <functional>
#include <memory>

namespace vesk {

// What a saver view is given by its host instead of reaching for the platform itself.
struct SaverServices {
    const Clock& clock;
    MainQueue& mainQueue;
    ProcessFonts& fonts;
    SettingsDomain::MeasurementSystemSource measurementSystem = currentMeasurementSystem;
    SettingsDomain::HourCycleSource hourCycle = currentHourCycle;
    // The process's shared HTTP client; every saver view's requests go through it.
    HttpClient& http;
    // The process's temperature fetches: views that want the same reading share one request.
    SharedTemperatureFetcher& temperatureFetches;
    // A new client of the platform's location service, one for each saver view.
    std::function<std::unique_ptr<LocationService>()> makeLocationService;
    // The process-local centre, and the one shared by every process of the session.
    NotificationCenter& notifications;
    DistributedNotificationCenter& distributedNotifications;
    // The toolkit of the options window; none where the host shows no windows.
    OptionsWindowFactory* optionsWindows = nullptr;
    // Whether vesk-idle starts the saver in this session (not XScreenSaver, which has its own
    // timing): the options window then offers how long the session waits.
    std::function<bool()> idleWatcherStartsTheSaver = [] { return false; };
};

}  // namespace vesk
