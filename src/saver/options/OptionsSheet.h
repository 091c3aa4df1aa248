#pragma once

#include "platform/runtime/Translation.h"

#include "platform/runtime/OwnerLifetime.h"
#include "platform/values/Coordinate.h"
#include "platform/runtime/MainQueue.h"
#include "platform/http/HttpClient.h"
#include "saver/look/ProcessFonts.h"
#include "saver/options/OptionsSheetOwner.h"
#include "platform/view/OptionsWindowFactory.h"
#include "saver/options/UpdateCheck.h"
#include "saver/places/ApproximatePlace.h"
#include "saver/places/PlaceSearch.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

// The options window of one saver view: builds it from the settings, and decides for every
// control which key it writes, which other control it enables or dims, whether the view
// refetches and whether every saver is told. Runs on the main thread.
//
// The owner, factory, fonts, client and queue are borrowed and must outlive the sheet.
class OptionsSheet {
public:
    static constexpr double showDelay = 0.3;           // seconds until the sheet shows itself
    static constexpr double locationOfferDelay = 0.7;  // seconds between the answer and the offer
    static constexpr double dimmedAlpha = 0.4;
    static constexpr const char* windowTitle = translatable("vesk° Preferences");

    struct Services {
        OptionsWindowFactory& windows;
        ProcessFonts& fonts;
        HttpClient& http;
        MainQueue& mainQueue;
        bool idleWatcherStartsTheSaver = false;
    };

    OptionsSheet(OptionsSheetOwner& owner, Services services);
    ~OptionsSheet();
    OptionsSheet(const OptionsSheet&) = delete;
    OptionsSheet& operator=(const OptionsSheet&) = delete;

    // The window, built on the first request; a later request shows the same window again.
    OptionsWindow& configureSheet();
    // The window while it is open; none before the first request and after it closed.
    [[nodiscard]] OptionsWindow* configWindow() const { return m_window.get(); }
    // A city search whose answer has not come yet.
    [[nodiscard]] bool hasSearchInFlight() const { return m_searchesInFlight > 0; }

    // The controls' actions; each reads the new state from its control.
    void displayModeChanged();
    void dualMonitorSwapChanged();
    void clock24Changed();
    void manualLocationEntered();
    void ipFallbackChanged();
    void autoUnitChanged();
    void unitChanged();
    void feelsLikeChanged();
    void themeChanged();
    void fontChanged();
    void colorByTempChanged();
    void bgColorChanged();
    void fontColorChanged();
    void ambientChanged();
    void burnInDriftChanged();
    void openDownloadPage();
    // Whether "Done" or Escape closes the window: Done applies a city typed but not entered.
    enum class TypedCity { Applied, Discarded };
    void closeConfigSheet(TypedCity typedCity);
    void applyTypedCity();
    void sayIfNotStored(const SettingsWrite& write);
    void showLocationText(const std::string& text);
    [[nodiscard]] bool cityFieldWasEdited() const;
    void windowWillClose();

    // The city field: empty text gives the place back to the device, two numbers are
    // coordinates, anything else is searched for.
    void applyManualLocation(const std::string& text);
    // Stores the manual place; a move of more than 25 km (or to or from none) drops the cache.
    void setManualCoordinates(const std::optional<Coordinate>& coordinate, const std::string& name);
    void updateLocationStatusLabel();
    // Draws the preview again: after a change of the look, and when the owner's value changed.
    void refreshPreview();

    // The approximate place's name: the city, then ", " and the region when there is one.
    [[nodiscard]] static std::string placeText(const ApproximatePlace& place);
    [[nodiscard]] static Alert locationOfferAlert(const ApproximatePlace& place);

private:
    struct Controls;

    void buildWindow();
    void addDisplaySection(OptionsWindow& window);
    void addIdleTimeRow(OptionsWindow& window);
    [[nodiscard]] static std::vector<int> idleTimeChoices(int stored);
    void idleTimeChanged();
    void addWeatherSection(OptionsWindow& window);
    void addAppearanceSection(OptionsWindow& window);
    void showConfigWindowIfNeeded();
    void maybeOfferLocationSetup();
    void offerLocationSetup(const ApproximatePlace& place);
    void checkForUpdate();
    void searchCity(const std::string& text);
    void setSwapRowEnabled();
    void setFontColorRowEnabled(bool colorByTemperature);
    void writeBool(const char* key, bool value);
    void writeText(const char* key, const std::string& value);
    void writeDouble(const char* key, double value);
    void releaseWindow();
    // Whether the window built as `generation` is still the one open.
    [[nodiscard]] bool isCurrentWindow(unsigned generation) const;

    OptionsSheetOwner& m_owner;
    Services m_services;
    std::unique_ptr<OptionsWindow> m_window;
    std::unique_ptr<Controls> m_controls;
    unsigned m_windowGeneration = 0;
    bool m_closingByDone = false;
    std::string m_locationTextShown;  // what the city field held when last filled or entered
    bool m_cityEntered = false;       // a city (or nothing) was entered in the window now open
    int m_searchesInFlight = 0;
    unsigned m_newestSearch = 0;          // the number of the last search sent
    std::vector<int> m_idleMinutesShown;  // the minutes of the "Start after:" pop-up, in order
    UpdateCheck m_updateCheck {m_services.http, m_services.mainQueue};
    PlaceSearch m_placeSearch {m_services.http, m_services.mainQueue};
    OwnerLifetime m_lifetime;
};

}  // namespace vesk
