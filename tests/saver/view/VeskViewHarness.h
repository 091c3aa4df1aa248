#pragma once

#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/view/VeskView.h"
#include "support/FakeFontBackend.h"
#include "support/SaverFakes.h"
#include "support/ScopedEnvironment.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace vesk::test {

// A saver view on round font metrics, a manual clock in UTC and a settings domain of its own.
class VeskViewHarness : public testing::Test {
protected:
    VeskViewHarness() { tzset(); }
    ~VeskViewHarness() override { tzset(); }

    VeskView& makeView(const Rect& frame, bool isPreview = false)
    {
        view = std::make_unique<VeskView>(frame, isPreview, services);
        return *view;
    }

    SettingsSuite& settings() { return view->settings().defaults(); }

    void showTemperature(std::int64_t value, std::optional<double> raw = std::nullopt)
    {
        view->weather().currentTemperature = static_cast<int>(value);
        view->weather().currentTemperatureRaw = raw.value_or(static_cast<double>(value));
        view->displayTemperature(value);
    }

    // The moment of that UTC time of day on 14 November 2023.
    void setTimeOfDay(int hour, int minute) { clock.set(1'699'920'000.0 + hour * 3600 + minute * 60); }

    SettingsSandbox sandbox;
    ScopedEnvironment utc {"TZ", "UTC"};
    ManualClock clock;
    ManualMainQueue mainQueue {clock};
    FakeFontBackend backend;
    ProcessFonts fonts {backend, std::nullopt};
    SaverFakes fakes;
    SaverServices services = fakes.services(clock, mainQueue, fonts);
    std::unique_ptr<VeskView> view;
};

}  // namespace vesk::test
