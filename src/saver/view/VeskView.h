#pragma once

#include "platform/values/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/ScreenSaverView.h"
#include "saver/look/ClockLayout.h"
#include "saver/look/FontMeasure.h"
#include "saver/look/PreviewLayout.h"
#include "saver/look/TemperatureLayout.h"
#include "saver/view/Alternation.h"
#include "saver/view/BackgroundFade.h"
#include "saver/view/BurnInDrift.h"
#include "saver/view/ClockMinute.h"
#include "saver/view/ContentFade.h"
#include "saver/view/DegreeView.h"
#include "saver/view/DigitView.h"
#include "saver/view/NoWeatherFallback.h"
#include "saver/places/LocationManager.h"
#include "saver/places/LocationManagerDelegate.h"
#include "saver/view/SaverServices.h"
#include "saver/view/VeskViewSheetOwner.h"
#include "saver/view/WeatherRefreshSchedule.h"
#include "saver/options/OptionsSheet.h"
#include "saver/settings/SettingsDomain.h"
#include "saver/weather/TemperatureRequest.h"
#include "saver/settings/WeatherState.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class Painter;

// The saver view of one screen (or of the preview): the temperature with its minus bar and
// degree ring, or the clock, in views beneath `contentHost`.
class VeskView : public ScreenSaverView, public LocationManagerDelegate {
public:
    static constexpr Size previewSize = PreviewLayout::pictureSize;

    VeskView(const Rect& frame, bool isPreview, SaverServices& services);
    ~VeskView() override;

    // Temperature layout.
    void setupDigitViews(std::int64_t digitCount);
    [[nodiscard]] TemperatureMetrics layoutMetrics(double fontSize, const std::string& resolvedName) const;
    void displayTemperature(std::int64_t value);
    void showLoadingState();

    // Clock layout.
    void setupClockViews();
    [[nodiscard]] ClockMetrics clockLayout(
        double fontSize, const std::string& resolvedName, std::size_t characterCount, const std::string& periodText) const;
    void displayClock();

    // Re-applies background, glyph colour and font to every view on screen.
    void updateColors();

    // Draws the options sheet's picture of the current look, previewSize big, into `painter`.
    void drawPreview(Painter& painter);
    [[nodiscard]] PreviewMetrics previewLayoutMetrics(
        double fontSize, const std::string& resolvedName, bool negative, std::size_t digitCount) const;

    [[nodiscard]] View& contentHost() const { return *m_contentHost; }
    [[nodiscard]] const std::vector<DigitView*>& digitViews() const { return m_digitViews; }
    [[nodiscard]] DegreeView* degreeView() const { return m_degreeView; }
    [[nodiscard]] const std::vector<View*>& extraContentViews() const { return m_extraContentViews; }
    [[nodiscard]] std::int64_t displayedDigitCount() const { return m_displayedDigitCount; }
    [[nodiscard]] bool isClockMode() const { return m_isClockMode; }
    [[nodiscard]] Label* clockPeriodLabel() const { return m_clockPeriodLabel; }
    // currentTemperature, currentTemperatureRaw and weatherReceivedTime.
    [[nodiscard]] WeatherState& weather() { return m_weather; }
    [[nodiscard]] SettingsDomain& settings() { return m_defaults; }

private:
    void tearDownDisplayViews();
    [[nodiscard]] std::string resolvedFontName();
    [[nodiscard]] Color backgroundColor();
    // The temperature colour when colour by temperature is on and a raw value is known, else
    // the font colour setting.
    [[nodiscard]] Color glyphColor();
    [[nodiscard]] double rawFahrenheit(double raw);
    // A mild day where no temperature is known yet: 72 in Fahrenheit, 22 in Celsius.
    [[nodiscard]] std::int64_t placeholderTemperature();
    void placeSignBar(const Rect& signCell, const Rect& minusBar, double fontSize, const Color& bg, const Color& glyph);
    // One visible cell of the temperature or the clock, appended to digitViews.
    void addDigitCell(const Rect& frame, double fontSize, const std::string& character, const std::string& resolvedName,
        const Color& bg, const Color& glyph);
    void placeDegreeRing(const Rect& frame, double ringDiameter, const Color& bg, const Color& glyph);
    void placeClockPeriodLabel(const Point& origin, const Font& font, const std::string& periodText, const Color& glyph);
    // Moves the views of an unchanged layout to where a fresh layout of `text` puts them; lays
    // out afresh when the font size would change.
    void placeTemperatureViews(const SignedDigits& text);
    void placeClockViews(const ClockText& text);
    [[nodiscard]] FrameTime frameTime() const { return FrameTime::of(m_services.clock); }
    [[nodiscard]] FontBackend& fontBackend() const { return m_services.fonts.backend; }
    // The layouts' measure of the resolved family.
    [[nodiscard]] FontMeasure fontMeasure(const std::string& resolvedName) const;

    SaverServices& m_services;

    View* m_contentHost = nullptr;         // owned by this view's subviews; constant after construction
    std::vector<DigitView*> m_digitViews;  // each owned by contentHost, or by m_signCell
    // The unseen sign cell of a negative value: in digitViews, but in no view tree.
    std::unique_ptr<DigitView> m_signCell;
    DegreeView* m_degreeView = nullptr;      // owned by contentHost
    std::vector<View*> m_extraContentViews;  // the minus bar; owned by contentHost
    std::int64_t m_displayedDigitCount = 2;
    bool m_isClockMode = false;
    WeatherState m_weather;
    bool m_didFinishCommonInit = false;
    double m_currentContentOpacity = 0;
    Label* m_noWeatherHintLabel = nullptr;  // owned by contentHost
    Label* m_clockPeriodLabel = nullptr;    // owned by contentHost
    std::string m_lastManualLocationKey;
    SettingsDomain m_defaults;

    // ---- The timed parts: every frame advances them, and the earliest of their next changes
    // is the view's ----
    BackgroundFade m_background {isPreview()};
    ContentFade m_contentFade;
    NoWeatherFallback m_noWeatherFallback {m_background, m_weather};
    Alternation m_alternation {m_weather};
    ClockMinute m_clockMinute {m_isClockMode};
    WeatherRefreshSchedule m_weatherRefresh {m_weather};
    BurnInDrift m_drift {isPreview()};

    // ======== The view's life, frame loop, weather refresh, transitions and drift ========
public:
    // ---- Life, display modes and settings changes ----
    // Which side the current display mode gives this view.
    [[nodiscard]] bool shouldShowClockForCurrentMode();
    void configureDisplayForCurrentMode(bool resetAlternating);
    // Whether the view covers at least 90 % of its window's screen (of the main screen, the
    // first, when the window knows none) in both directions; true when no screen is known.
    [[nodiscard]] bool isLaidOutAtFinalSize() const;
    // Announces a settings change to every saver view, in this process and in every other one.
    void notifySettingsChanged();
    void settingsDidChange();
    // The window's screens were added, removed, moved or got another primary: "dualmonitor"
    // gives this view its side afresh.
    void screensDidChange();
    // The preview's context menu: the unit for this view only, refetched at once.
    void switchToFahrenheit();
    void switchToCelsius();

    [[nodiscard]] bool hasConfigureSheet() const override { return true; }
    // The options window, built on the first request and shown again on later ones; none only
    // when the host has no window toolkit.
    OptionsWindow* configureSheet();
    [[nodiscard]] OptionsSheet* optionsSheet() const { return m_optionsSheet.get(); }
    void openPreferencesFromMenu();
    // The options window's ambient switch: breathing restarts, or the content shows in full.
    void ambientModeDidChange(bool on);
    void forgetLastDriftUpdate();
    void startAnimation() override;
    void setFrameSize(const Size& size) override;
    void resizeWithOldSuperviewSize(const Size& oldSuperviewSize) override;

    // ---- Frame loop ----
    void animateOneFrame() override;
    [[nodiscard]] double nextChangeTime() override;
    // The background: black until a frame ran at the final size, then a fade into the
    // background colour from that frame on.
    void draw(Painter& painter) override;

    // ---- Weather refresh ----
    void fetchWeather();
    // The first live answer of this run: starts the content fade-in and the long refresh interval.
    void noteLiveWeatherArrived();
    void showNoWeatherHint();
    void locationManagerDidUpdate() override;
    void locationManagerDidFail(const LocationError& error) override;

    // ---- Alternating and ambient transitions ----
    // Lays out the other side of "alternating" while nothing is visible.
    void switchAlternatingContentAtZero();

    // ---- Burn-in drift ----
    // Where the drift rule puts the content at `now` for the view's current size; (0, 0) in
    // the preview and with the drift switched off.
    [[nodiscard]] Point driftOffset(FrameTime now);

    // ---- State of the life, frame loop, refresh and transitions ----
    [[nodiscard]] LocationManager& locationManager() { return m_locationManager; }
    [[nodiscard]] double currentContentOpacity() const { return m_currentContentOpacity; }
    [[nodiscard]] Label* noWeatherHintLabel() const { return m_noWeatherHintLabel; }
    [[nodiscard]] const std::string& lastManualLocationKey() const { return m_lastManualLocationKey; }
    // When the content's fade-in started, on the monotonic clock; none while it waits for the
    // first value.
    [[nodiscard]] std::optional<MonotonicTime> animationStartTime() const { return m_contentFade.startTime(); }

protected:
    void viewDidMoveToSuperview() override;
    void viewDidMoveToWindow() override;

private:
    // ---- Life, display modes and settings changes ----
    void commonInit();
    void observeSettingsChanges();
    void stopObservingSettingsChanges();
    void addContextMenu();
    void switchUnit(bool fahrenheit);
    // The layout of the side the mode gives this view.
    void layOutCurrentMode();
    void layOutTemperature();
    void layOutClock();
    void relayoutKeepingOpacity(double opacity);
    void removeNoWeatherHint();
    [[nodiscard]] std::string manualLocationKey();
    [[nodiscard]] bool dualMonitorShowsClock();
    void fitWindowToScreen();
    // Gives the content host the view's size after a frame change from `oldSize`.
    void fitContentHostToBounds(const Size& oldSize);

    // ---- Frame loop ----
    // Shows the clock with the hint once no temperature came in time; true while it decides
    // the layout.
    bool followNoWeatherFallback(FrameTime now);
    void keepLayoutInLineWithMode(DisplayMode displayMode, FrameTime now);
    // The hold, the cross-fade or the ambient breaths of "alternating", once a value is known.
    void keepAlternating(FrameTime now);
    void applyContentFade(FrameTime now);
    void tickClockMinute(FrameTime now);
    // Limits `opacity` to 0...1 and gives it to the content host, hidden when it is nearly 0.
    void applyContentOpacity(double opacity);
    void blackOutContent();

    // ---- Alternating and ambient transitions ----
    // Lays out the side the alternation shows now, while nothing is visible.
    void showAlternatingSide(FrameTime now);

    // ---- Weather refresh ----
    // Each answer is read in the unit and kind its own request asked for.
    void applyOutcome(const Outcome& outcome, const TemperatureRequest& asked);
    void showTemperatureValue(double raw, const TemperatureRequest& asked);
    // A value of another unit is shown converted at once; one of another kind gives way to the
    // cached one of the chosen kind, or to none until the fetch brings it. Whether it changed.
    bool followChosenBasis();
    // The options window's preview shows the view's value.
    void refreshSheetPreview();
    // A placeholder stands for any kind.
    [[nodiscard]] bool showsValueOfKind(TemperatureKind kind) const;
    [[nodiscard]] std::string noWeatherHintText();

    // ---- Device location; it borrows the services ----
    LocationManager m_locationManager {m_services.makeLocationService(), m_services.http, m_services.mainQueue};

    // ---- The options window; it ends before everything it borrows ----
    std::unique_ptr<VeskViewSheetOwner> m_sheetOwner;
    std::unique_ptr<OptionsSheet> m_optionsSheet;
};

}  // namespace vesk
