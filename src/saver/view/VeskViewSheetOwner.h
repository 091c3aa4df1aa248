/*
 * Declares the adapter that lets the options sheet work on a VeskView through the
 * OptionsSheetOwner interface, so the sheet needs no knowledge of the view class.
 */
#pragma once

#include "saver/options/OptionsSheetOwner.h"

namespace vesk {

class VeskView;

// The saver view as its options window sees it.
class VeskViewSheetOwner final : public OptionsSheetOwner {
public:
    explicit VeskViewSheetOwner(VeskView& view)
        : m_view(view)
    {}

    [[nodiscard]] SettingsDomain& settings() override;
    [[nodiscard]] LocationManager& locationManager() override;
    void configureDisplayForCurrentMode(bool resetAlternating) override;
    void fetchWeather() override;
    void notifySettingsChanged() override;
    void redisplayClockIfShown() override;
    void drawPreview(Painter& painter) override;
    void clearWeatherCache() override;
    void ambientModeDidChange(bool on) override;
    void forgetLastDriftUpdate() override;

private:
    // Not owned: the view has to outlive this object, which holds no state of its own.
    VeskView& m_view;
};

}  // namespace vesk
