#pragma once

#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "saver/ProcessFonts.h"
#include "saver/SettingsDomain.h"

namespace vesk {

// What a saver view is given by its host instead of reaching for the platform itself.
struct SaverServices {
    const Clock& clock;
    MainQueue& mainQueue;
    ProcessFonts& fonts;
    SettingsDomain::MeasurementSystemSource measurementSystem = currentMeasurementSystem;
};

}  // namespace vesk
