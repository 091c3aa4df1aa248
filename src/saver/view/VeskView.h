#pragma once

#include "platform/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/ScreenSaverView.h"
#include "saver/view/AlternationState.h"
#include "saver/view/DegreeView.h"
#include "saver/view/DigitView.h"
#include "saver/places/LocationManager.h"
#include "saver/places/LocationManagerDelegate.h"
#include "saver/view/SaverServices.h"
#include "saver/view/VeskViewSheetOwner.h"
#include "saver/options/OptionsSheet.h"
#include "saver/settings/SettingsDomain.h"
#include "saver/weather/TemperatureFetcher.h"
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
    // What the temperature layout measures for one font size; view units.
    struct TemperatureMetrics {
        double digitW = 0;        // width of every digit cell
        double gap = 0;           // between adjacent digit cells; always 0
        double degCellW = 0;      // width reserved for the ring: ringFrameSize + ringPadding
        double degCellH = 0;      // height of the ring's frame
        double totalW = 0;        // digits, sign slot and ring cell
        double cellH = 0;         // height of every digit cell
        Size sampleSize;          // advance box of "8"
        Font font;
        Font degFont;
        double ringDiameter = 0;  // of the ring's centre line
        double ringPadding = 0;   // between the last digit's ink and the ring's frame
        double ringFrameSize = 0; // side of the ring view's square frame
    };

    // What the clock layout measures for one font size; view units.
    struct ClockMetrics {
        Font font;
        double digitW = 0;       // width of each digit cell
        double colonW = 0;       // width of the colon cell
        double gap = 0;          // after each cell
        double totalW = 0;       // the time text without the period label
        double cellH = 0;        // height of every cell
        double periodExtra = 0;  // the period label with its leading gap; 0 in 24-hour mode
    };

    // What the preview picture measures for one font size; view units.
    struct PreviewMetrics {
        Font font;
        double digitW = 0;
        double opticalPad = 0;     // side margin of a digit cell and of the sign slot
        double cellH = 0;
        double ringDiameter = 0;
        double ringPadding = 0;
        double ringFrameSize = 0;
        double minusExtraW = 0;    // the sign slot; 0 for a value that is not negative
        double totalW = 0;
    };

    static constexpr double fetchInterval = 600;              // seconds
    static constexpr double alternatingHoldDuration = 60;     // seconds
    static constexpr double ambientBreathCycleDuration = 12;  // seconds
    static constexpr double bgFadeDuration = 0.8;             // seconds
    static constexpr double ambientZeroThreshold = 0.025;     // opacity
    static constexpr double ambientSwitchBlackHoldDuration = 0.45;  // seconds
    static constexpr double cachedTempMaxAge = SettingsDomain::cachedTempMaxAge;  // seconds
    static constexpr double altFadeOutDuration = 6;           // seconds
    static constexpr double altFadeInDuration = 6;            // seconds
    static constexpr double burnInDriftPeriod = 1200;         // seconds
    static constexpr Size previewSize {180, 100};

    VeskView(const Rect& frame, bool isPreview, SaverServices& services);
    ~VeskView() override;

    // Temperature layout.
    void setupDigitViews(std::int64_t digitCount);
    [[nodiscard]] TemperatureMetrics layoutMetrics(double fontSize, const std::string& resolvedName) const;
    void displayTemperature(std::int64_t value);
    void showLoadingState();

    // Clock layout.
    void setupClockViews();
    [[nodiscard]] ClockMetrics clockLayout(double fontSize, const std::string& resolvedName,
        std::size_t characterCount, const std::string& periodText) const;
    void displayClock();

    // Re-applies background, glyph colour and font to every view on screen.
    void updateColors();

    // Draws the options sheet's picture of the current look, previewSize big, into `painter`.
    void drawPreview(Painter& painter);
    [[nodiscard]] PreviewMetrics previewLayoutMetrics(double fontSize, const std::string& resolvedName,
        bool negative, std::size_t digitCount) const;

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
    void placeSignBar(double x, double slotW, double yBase, const TemperatureMetrics& metrics, double fontSize,
        const Color& bg, const Color& glyph);
    void placeDegreeRing(double x, const std::string& digits, double yBase, const TemperatureMetrics& metrics,
        const Color& bg, const Color& glyph);
    void placeClockPeriodLabel(double x, double yBase, const ClockMetrics& metrics, double fontSize,
        const std::string& resolvedName, const std::string& periodText, const Color& glyph);
    [[nodiscard]] FontBackend& fontBackend() const { return m_services.fonts.backend; }

    SaverServices& m_services;

    View* m_contentHost = nullptr;  // owned by this view's subviews; constant after construction
    std::vector<DigitView*> m_digitViews;  // each owned by contentHost, or by m_signCell
    // The unseen sign cell of a negative value: in digitViews, but in no view tree.
    std::unique_ptr<DigitView> m_signCell;
    DegreeView* m_degreeView = nullptr;     // owned by contentHost
    std::vector<View*> m_extraContentViews; // the minus bar; owned by contentHost
    std::int64_t m_displayedDigitCount = 2;
    bool m_isClockMode = false;
    WeatherState m_weather;
    std::optional<double> m_lastFetchTime;        // seconds since 1970, as every time below
    std::optional<double> m_animationStartTime;
    std::optional<double> m_breathingStartTime;
    std::optional<double> m_bgFadeStartTime;
    bool m_didFirstAnimateFrame = false;
    bool m_didFinishCommonInit = false;
    std::int64_t m_lastClockMinute = -1;
    double m_currentContentOpacity = 0;
    bool m_noWeatherFallbackActive = false;
    Label* m_noWeatherHintLabel = nullptr;  // owned by contentHost
    Label* m_clockPeriodLabel = nullptr;    // owned by contentHost
    std::string m_lastManualLocationKey;
    AlternationState m_alternation;
    SettingsDomain m_defaults;
    std::optional<double> m_lastDriftUpdate;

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
    // The background: black until the first frame ran at the final size, then a fade into the
    // background colour.
    void draw(Painter& painter) override;

    // ---- Weather refresh ----
    void fetchWeather();
    // The first live answer of this run: starts the content fade-in and the long refresh interval.
    void noteLiveWeatherArrived();
    void showNoWeatherHint();
    void locationManagerDidUpdate() override;
    void locationManagerDidFail(const LocationError& error) override;

    // ---- Alternating and ambient transitions ----
    void updateAlternatingTransition();
    void updateAmbientAlternating();
    // Lays out the other side of "alternating" while nothing is visible.
    void switchAlternatingContentAtZero();

    // ---- Burn-in drift ----
    void updateBurnInDriftIfNeeded();

    // ---- State of the life, frame loop, refresh and transitions ----
    [[nodiscard]] LocationManager& locationManager() { return m_locationManager; }
    [[nodiscard]] double currentContentOpacity() const { return m_currentContentOpacity; }
    [[nodiscard]] bool noWeatherFallbackActive() const { return m_noWeatherFallbackActive; }
    [[nodiscard]] Label* noWeatherHintLabel() const { return m_noWeatherHintLabel; }
    [[nodiscard]] const std::string& lastManualLocationKey() const { return m_lastManualLocationKey; }
    [[nodiscard]] std::optional<double> lastFetchTime() const { return m_lastFetchTime; }
    [[nodiscard]] std::optional<double> animationStartTime() const { return m_animationStartTime; }
    [[nodiscard]] std::optional<double> bgFadeStartTime() const { return m_bgFadeStartTime; }
    [[nodiscard]] AlternatingPhase alternatingPhase() const { return m_alternation.phase; }
    [[nodiscard]] std::optional<double> alternatingPhaseStart() const { return m_alternation.phaseStart; }
    [[nodiscard]] bool isTransitioning() const { return m_alternation.isTransitioning; }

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
    void restartAlternatingPhase();
    [[nodiscard]] std::string manualLocationKey();
    [[nodiscard]] bool dualMonitorShowsClock();
    void fitWindowToScreen();

    // ---- Frame loop ----
    void markForRedisplayIfDue(double now, bool ambient);
    // Shows the clock with the hint once no temperature came in time; true while it is shown.
    bool updateNoWeatherFallback(double now);
    void keepLayoutInLineWithMode(DisplayMode displayMode, double now, bool ambient);
    // The hold, the cross-fade or the ambient breaths of "alternating", once a value is known.
    void keepAlternating(double now, bool ambient);
    void refreshWeatherIfDue(double now);
    void updateContentOpacity(double now, bool ambient);
    void tickClockMinute(double now);
    [[nodiscard]] std::optional<double> waitedSinceBackgroundFade(double now) const;
    // Limits `opacity` to 0...1 and gives it to the content host, hidden when it is nearly 0.
    void applyContentOpacity(double opacity);
    void blackOutContent();
    // A breath of the ambient mode: full at 0 s, dark around 6 s; nearly dark counts as dark.
    [[nodiscard]] static double breathOpacity(double secondsIntoBreath);

    // ---- Weather refresh ----
    void applyOutcome(const Outcome& outcome, const Coordinate& requested);
    void showTemperatureValue(double raw, const Coordinate& requested);
    [[nodiscard]] std::string noWeatherHintText();

    // ---- Device location and the network client; they borrow the services and the settings ----
    LocationManager m_locationManager {m_services.makeLocationService(), m_services.http, m_services.mainQueue};
    TemperatureFetcher m_temperatureFetcher {m_services.http, m_services.mainQueue, m_defaults.defaults(), m_services.clock};

    // ---- The options window; it ends before everything it borrows ----
    std::unique_ptr<VeskViewSheetOwner> m_sheetOwner;
    std::unique_ptr<OptionsSheet> m_optionsSheet;
};

}  // namespace vesk
