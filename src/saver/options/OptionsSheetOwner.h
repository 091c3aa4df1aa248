#pragma once

#include "saver/places/LocationManager.h"
#include "saver/settings/SettingsDomain.h"

namespace vesk {

class Painter;

// What the options window does to the saver view that built it.
class OptionsSheetOwner {
public:
    virtual ~OptionsSheetOwner() = default;

    [[nodiscard]] virtual SettingsDomain& settings() = 0;
    [[nodiscard]] virtual LocationManager& locationManager() = 0;
    virtual void configureDisplayForCurrentMode(bool resetAlternating) = 0;
    virtual void fetchWeather() = 0;
    virtual void notifySettingsChanged() = 0;
    // Lays the clock out again when it is what the view shows.
    virtual void redisplayClockIfShown() = 0;
    virtual void drawPreview(Painter& painter) = 0;
    // Removes the cached temperature from the store and from the view.
    virtual void clearWeatherCache() = 0;
    virtual void ambientModeDidChange(bool on) = 0;
    // The drift steps afresh from the next frame.
    virtual void forgetLastDriftUpdate() = 0;
};

}  // namespace vesk
