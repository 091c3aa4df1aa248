/*
 * Builds the settings window and carries each change from a control to the stored settings, the
 * preview and the owning view. While a window exists, configureSheet hands back that one;
 * otherwise it builds a new one. The controls' callbacks write the value first and then redraw,
 * refetch or notify, since those steps read the stored settings. Late answers are checked against
 * a lifetime watch, a window generation or a search number before they are applied. Closing ends
 * in windowWillClose, which drops the control pointers and lets the window go after its close has
 * returned.
 */
#include "saver/options/OptionsSheet.h"

#include "platform/runtime/Translation.h"
#include "platform/location/PlaceDistance.h"
#include "platform/http/ServiceEndpoints.h"
#include "saver/look/FontResolver.h"
#include "saver/options/CoordinateText.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/settings/Theme.h"

#include <algorithm>
#include <array>

namespace vesk {

namespace {

// The pop-up's index picks the mode here and its title from displayModeTitles, so both arrays must
// keep the same order.
constexpr std::array<DisplayMode, 4> displayModes
    = {DisplayMode::Temperature, DisplayMode::Clock, DisplayMode::Alternating, DisplayMode::DualMonitor};
constexpr std::array<const char*, 4> displayModeTitles
    = {translatable("Temperature"), translatable("Clock"), translatable("Temperature + Clock"), translatable("Dual Monitor")};
// Fahrenheit must stay at index 0: addWeatherSection and unitChanged both turn the index into the
// setting by that position.
constexpr std::array<const char*, 2> unitTitles = {translatable("°F (Fahrenheit)"), translatable("°C (Celsius)")};
constexpr Size previewSize {180, 100};
// Must stay ascending, because idleTimeChoices finds the place for an extra value with a binary
// search.
constexpr std::array<int, 8> idleMinuteChoices = {1, 2, 3, 5, 10, 15, 30, 60};
constexpr const char* computerLocationText
    = translatable("Using this computer's location. If the system doesn't allow that, type your city above.");

// The arrays hold untranslated texts; the lookup happens here, when a window is built, and keeps
// the order, so indexes stay valid.
template<std::size_t count>
std::vector<std::string> translated(const std::array<const char*, count>& titles)
{
    std::vector<std::string> shown;
    for (const char* title : titles)
        shown.push_back(tr(title));
    return shown;
}

// A mode missing from the list selects index 0, Temperature, the same fallback displayModeChanged
// uses for an unknown index.
int displayModeIndex(DisplayMode mode)
{
    for (std::size_t i = 0; i < displayModes.size(); ++i) {
        if (displayModes[i] == mode)
            return static_cast<int>(i);
    }
    return 0;
}

std::vector<std::string> themeNames()
{
    std::vector<std::string> names;
    for (const Theme& theme : allThemes())
        names.push_back(theme.name);
    return names;
}

// Null means no theme has this name; themeChanged then leaves the colours as they are.
const Theme* themeNamed(const std::string& name)
{
    for (const Theme& theme : allThemes()) {
        if (theme.name == name)
            return &theme;
    }
    return nullptr;
}

}  // namespace

// The controls the actions read and change; each is owned by the window.
struct OptionsSheet::Controls {
    ImageViewHandle* preview = nullptr;
    PopUpHandle* displayMode = nullptr;
    // Stays null when the idle watcher does not start the saver, because the row is then not
    // built.
    PopUpHandle* idleTime = nullptr;
    // Kept beside its check box because the row is dimmed as a whole while the box is disabled.
    RowHandle* swapScreensRow = nullptr;
    CheckBoxHandle* swapScreens = nullptr;
    CheckBoxHandle* clock24 = nullptr;
    TextFieldHandle* locationField = nullptr;
    // Shared by the place in use, the progress and failure of a city search, and settings that
    // could not be stored.
    LabelHandle* locationStatus = nullptr;
    CheckBoxHandle* ipFallback = nullptr;
    CheckBoxHandle* autoUnit = nullptr;
    PopUpHandle* unit = nullptr;
    CheckBoxHandle* feelsLike = nullptr;
    PopUpHandle* theme = nullptr;
    PopUpHandle* font = nullptr;
    CheckBoxHandle* colorByTemperature = nullptr;
    ColorWellHandle* bgColor = nullptr;
    RowHandle* fontColorRow = nullptr;
    ColorWellHandle* fontColor = nullptr;
    CheckBoxHandle* ambient = nullptr;
    CheckBoxHandle* burnInDrift = nullptr;
    ButtonHandle* updateNotice = nullptr;
};

OptionsSheet::OptionsSheet(OptionsSheetOwner& owner, Services services)
    : m_owner(owner)
    , m_services(services)
{}

OptionsSheet::~OptionsSheet()
{
    // Tasks still waiting in the main queue hold a watch on this lifetime; once it has ended they
    // return before touching a member.
    m_lifetime.end();
}

OptionsWindow& OptionsSheet::configureSheet()
{
    // An open window is reused as it stands: its controls are not rebuilt and the location setup
    // is not offered a second time.
    if (m_window) {
        showConfigWindowIfNeeded();
        return *m_window;
    }
    buildWindow();
    showConfigWindowIfNeeded();
    if (m_services.windows.offersLocationSetup())
        maybeOfferLocationSetup();
    return *m_window;
}

void OptionsSheet::buildWindow()
{
    m_window = m_services.windows.makeWindow();
    m_controls = std::make_unique<Controls>();
    // Callbacks started for an earlier window carry a lower number, so they are turned away even
    // when a new window is open by the time they run.
    ++m_windowGeneration;
    OptionsWindow& window = *m_window;
    window.setWillClose([this] { windowWillClose(); });

    window.addTitle("vesk°");
    window.addSubtitle(tr("Temperature and clock for your idle screen"));
    // The handle must be stored before refreshPreview runs, which does nothing without it.
    m_controls->preview = &window.addPreview(previewSize);
    refreshPreview();
    window.addSpacer(4);
    addDisplaySection(window);
    addWeatherSection(window);
    addAppearanceSection(window);
    m_controls->updateNotice = &window.addUpdateNotice([this] { openDownloadPage(); });
    // The notice is created and hidden before the check starts, because the check's callback sets
    // its title and reveals it.
    m_controls->updateNotice->setHidden(true);
    checkForUpdate();
    window.addFooter(tr("Weather by MET Norway and the US National Weather Service. City search by OpenStreetMap."));
    window.addSpacer(8);
    // The two actions differ only in the city field: the first applies text typed but not entered,
    // the second drops it.
    window.addDoneButton(
        tr("Done"), [this] { closeConfigSheet(TypedCity::Applied); }, [this] { closeConfigSheet(TypedCity::Discarded); });
    window.finish(tr(windowTitle));
}

void OptionsSheet::addDisplaySection(OptionsWindow& window)
{
    SettingsDomain& settings = m_owner.settings();
    window.addSection(tr("DISPLAY"));
    m_controls->displayMode
        = &window.addRow(tr("Display Mode:")).addPopUp(translated(displayModeTitles), [this] { displayModeChanged(); });
    m_controls->displayMode->selectIndex(displayModeIndex(settings.displayMode()));

    m_controls->swapScreensRow = &window.addRow("");
    m_controls->swapScreens = &m_controls->swapScreensRow->addCheckBox(
        tr("Swap screens (clock ↔ temperature)"), [this] { dualMonitorSwapChanged(); });
    m_controls->swapScreens->setOn(settings.boolPref(key::dualMonitorSwap));
    // Needs both the row and the check box, which it uses without a null test, so it comes after
    // they are built.
    setSwapRowEnabled();

    m_controls->clock24 = &window.addRow("").addCheckBox(tr("24-Hour Clock"), [this] { clock24Changed(); });
    m_controls->clock24->setOn(settings.use24HourClock());
    if (m_services.idleWatcherStartsTheSaver)
        addIdleTimeRow(window);
}

// The choices, with a stored time that is none of them in its place among them.
std::vector<int> OptionsSheet::idleTimeChoices(int stored)
{
    // A stored 20 gives 1, 2, 3, 5, 10, 15, 20, 30, 60; a stored 90 goes to the end; a stored 5
    // changes nothing. The user's own value thus stays selectable.
    std::vector<int> minutes(idleMinuteChoices.begin(), idleMinuteChoices.end());
    if (std::find(minutes.begin(), minutes.end(), stored) == minutes.end())
        minutes.insert(std::upper_bound(minutes.begin(), minutes.end(), stored), stored);
    return minutes;
}

void OptionsSheet::addIdleTimeRow(OptionsWindow& window)
{
    const int stored = m_owner.settings().idleMinutes();
    // Kept as a member because idleTimeChanged turns the pop-up's index back into minutes with
    // this same list.
    m_idleMinutesShown = idleTimeChoices(stored);
    std::vector<std::string> titles;
    for (const int minutes : m_idleMinutesShown)
        titles.push_back(trCount("{count} minute", "{count} minutes", static_cast<unsigned long>(minutes)));
    m_controls->idleTime = &window.addRow(tr("Start after:")).addPopUp(titles, [this] { idleTimeChanged(); });
    // The search always succeeds, since idleTimeChoices has put the stored value into the list if
    // it was not there.
    const auto at = std::find(m_idleMinutesShown.begin(), m_idleMinutesShown.end(), stored);
    m_controls->idleTime->selectIndex(static_cast<int>(at - m_idleMinutesShown.begin()));
}

void OptionsSheet::idleTimeChanged()
{
    const auto index = m_controls->idleTime->selectedIndex();
    // Without a selection, or with an index outside the list, nothing is written and nobody is
    // notified.
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= m_idleMinutesShown.size())
        return;
    // Indexes the list shown, not idleMinuteChoices: with a stored 20 in the list, index 6 means
    // 20, while the fixed choices have 30 there.
    writeDouble(key::idleMinutes, m_idleMinutesShown[static_cast<std::size_t>(*index)]);
    m_owner.notifySettingsChanged();
}

void OptionsSheet::addWeatherSection(OptionsWindow& window)
{
    SettingsDomain& settings = m_owner.settings();
    window.addSection(tr("WEATHER"));
    RowHandle& cityRow = window.addRow(tr("Your city:"));
    m_controls->locationField = &cityRow.addTextField(tr("City name"), [this] { manualLocationEntered(); });
    // Goes through showLocationText so that the remembered text equals the field's; later edits
    // are recognised by comparing the two.
    showLocationText(settings.textPref(key::manualLocationName));
    // A city entered in an earlier window must not count as an edit in this one, or the location
    // offer would be held back.
    m_cityEntered = false;
    cityRow.addButton(tr("Set"), [this] { manualLocationEntered(); });
    m_controls->locationStatus = &window.addRow("").addStatusLabel(*m_controls->locationField);
    updateLocationStatusLabel();

    m_controls->ipFallback
        = &window.addRow("").addCheckBox(tr("Use my internet's rough location if needed"), [this] { ipFallbackChanged(); });
    m_controls->ipFallback->setOn(settings.boolPref(key::useIpLocationFallback));
    m_controls->autoUnit = &window.addRow("").addCheckBox(tr("Auto-detect (US→°F, elsewhere→°C)"), [this] { autoUnitChanged(); });
    const bool autoUnit = settings.boolPref(key::autoUnit);
    m_controls->autoUnit->setOn(autoUnit);
    m_controls->unit = &window.addRow(tr("Unit:")).addPopUp(translated(unitTitles), [this] { unitChanged(); });
    m_controls->unit->selectIndex(settings.prefUseFahrenheit() ? 0 : 1);
    // The unit can be picked by hand only while auto-detection is off; autoUnitChanged keeps the
    // same rule afterwards.
    m_controls->unit->setEnabled(!autoUnit);
    m_controls->feelsLike = &window.addRow("").addCheckBox(tr("Show Feels Like"), [this] { feelsLikeChanged(); });
    m_controls->feelsLike->setOn(settings.boolPref(key::showFeelsLike));
}

void OptionsSheet::addAppearanceSection(OptionsWindow& window)
{
    SettingsDomain& settings = m_owner.settings();
    window.addSection(tr("APPEARANCE"));
    m_controls->theme = &window.addRow(tr("Theme:")).addPopUp(themeNames(), [this] { themeChanged(); });
    // A stored theme name that is not in the list is tolerated: the result is ignored and the
    // setting is not rewritten.
    static_cast<void>(m_controls->theme->selectTitle(settings.textPref(key::selectedTheme)));

    m_controls->font
        = &window.addRow(tr("Font:")).addPopUp(FontResolver::availableFamilies(m_services.fonts), [this] { fontChanged(); });
    // The stored family is resolved against the fonts at hand, and if the pop-up lacks the
    // resolved name, the default family is selected. Only the selection changes here; the setting
    // keeps its value until the user picks a font.
    const std::string resolved = FontResolver::resolveName(m_services.fonts, settings.defaults().stringForKey(key::fontName));
    if (!m_controls->font->selectTitle(resolved))
        static_cast<void>(m_controls->font->selectTitle(std::string(FontResolver::defaultFamily)));

    const bool colorByTemperature = settings.boolPref(key::colorByTemperature);
    m_controls->colorByTemperature = &window.addRow("").addCheckBox(tr("Color by Temperature"), [this] { colorByTempChanged(); });
    m_controls->colorByTemperature->setOn(colorByTemperature);
    m_controls->bgColor = &window.addRow(tr("Background:")).addColorWell([this] { bgColorChanged(); }, tr("Background Color"));
    m_controls->bgColor->setColor(settings.colorPref(key::bgColor));
    m_controls->fontColorRow = &window.addRow(tr("Font Color:"));
    m_controls->fontColor = &m_controls->fontColorRow->addColorWell([this] { fontColorChanged(); }, tr("Font Color"));
    m_controls->fontColor->setColor(settings.colorPref(key::fontColor));
    // Comes after both the colour well and its row are stored, since it uses the two without a
    // null test.
    setFontColorRowEnabled(colorByTemperature);

    m_controls->ambient = &window.addRow("").addCheckBox(tr("Ambient Breathing Mode"), [this] { ambientChanged(); });
    m_controls->ambient->setOn(settings.boolPref(key::ambientMode));
    m_controls->burnInDrift
        = &window.addRow("").addCheckBox(tr("Protect my screen from burn-in"), [this] { burnInDriftChanged(); });
    m_controls->burnInDrift->setOn(settings.boolPref(key::burnInDrift));
}

// The host normally shows the window itself; if it has not by then, the sheet does.
void OptionsSheet::showConfigWindowIfNeeded()
{
    const unsigned generation = m_windowGeneration;
    m_services.mainQueue.asyncAfter(showDelay, [this, watch = m_lifetime.watch(), generation] {
        // The order matters: the watch is tested before any member is read, and isCurrentWindow
        // ensures that m_window is set before its visibility is asked.
        if (!watch.alive() || !isCurrentWindow(generation) || m_window->isVisible())
            return;
        m_window->centerAndActivate();
    });
}

bool OptionsSheet::isCurrentWindow(unsigned generation) const
{
    // Both tests are needed. After a close the number is unchanged but the pointer is null; after
    // a reopening the pointer is set again but the number has moved on.
    return m_window && generation == m_windowGeneration;
}

void OptionsSheet::refreshPreview()
{
    // The view gets a drawing callback that asks the owner to paint. Actions that change a setting
    // write it before calling this, so the drawing finds the new value.
    if (m_controls && m_controls->preview)
        m_controls->preview->setImage([this](Painter& painter) { m_owner.drawPreview(painter); });
}

void OptionsSheet::setSwapRowEnabled()
{
    // Reads the stored mode, not the pop-up, so displayModeChanged has to write the mode before it
    // calls this.
    const bool dualMonitor = m_owner.settings().displayMode() == DisplayMode::DualMonitor;
    m_controls->swapScreens->setEnabled(dualMonitor);
    m_controls->swapScreensRow->setAlpha(dualMonitor ? 1.0 : dimmedAlpha);
}

void OptionsSheet::setFontColorRowEnabled(bool colorByTemperature)
{
    // While the temperature decides the colour, the font colour cannot be picked and its row is
    // dimmed; the stored colour is kept.
    m_controls->fontColor->setEnabled(!colorByTemperature);
    m_controls->fontColorRow->setAlpha(colorByTemperature ? dimmedAlpha : 1.0);
}

// A setting that could not be stored leaves the control as the user set it, and the status
// line says so: the value waits and is stored with a later write, or when the window closes.
void OptionsSheet::writeBool(const char* key, bool value)
{
    // The outcome of the set call goes to the status line; synchronize then runs whether or not
    // the value was stored.
    sayIfNotStored(m_owner.settings().defaults().setBool(key, value));
    m_owner.settings().defaults().synchronize();
}

void OptionsSheet::writeDouble(const char* key, double value)
{
    sayIfNotStored(m_owner.settings().defaults().setDouble(key, value));
    m_owner.settings().defaults().synchronize();
}

void OptionsSheet::writeText(const char* key, const std::string& value)
{
    sayIfNotStored(m_owner.settings().defaults().setString(key, value));
    m_owner.settings().defaults().synchronize();
}

void OptionsSheet::sayIfNotStored(const SettingsWrite& write)
{
    // Without a status label, before it is built or after the window has gone, the message is
    // dropped.
    if (!write && m_controls && m_controls->locationStatus)
        m_controls->locationStatus->setText(trFormat("Couldn't save this setting: {reason}", {{"reason", write.reason()}}));
}

void OptionsSheet::displayModeChanged()
{
    const auto index = m_controls->displayMode->selectedIndex();
    // The index is checked for presence and range before it is used on the array; anything else is
    // stored as Temperature.
    const bool known = index && *index >= 0 && *index < static_cast<int>(displayModes.size());
    writeText(
        key::displayMode, std::string(displayModeText(known ? displayModes[std::size_t(*index)] : DisplayMode::Temperature)));
    setSwapRowEnabled();
    // Follows the write, because the display is set up for the stored mode; the preview and the
    // weather fetch come after that.
    m_owner.configureDisplayForCurrentMode(true);
    refreshPreview();
    m_owner.fetchWeather();
    m_owner.notifySettingsChanged();
}

void OptionsSheet::dualMonitorSwapChanged()
{
    writeBool(key::dualMonitorSwap, m_controls->swapScreens->isOn());
    m_owner.configureDisplayForCurrentMode(true);
    refreshPreview();
    m_owner.fetchWeather();
    m_owner.notifySettingsChanged();
}

void OptionsSheet::clock24Changed()
{
    writeBool(key::use24HourClock, m_controls->clock24->isOn());
    // The clock format changes no weather and no preview here, so redrawing a visible clock and
    // notifying is enough.
    m_owner.redisplayClockIfShown();
    m_owner.notifySettingsChanged();
}

void OptionsSheet::manualLocationEntered()
{
    // Serves both the field's own action and the "Set" button; with no field the text is empty,
    // which applyManualLocation takes as clearing the city.
    applyManualLocation(m_controls && m_controls->locationField ? m_controls->locationField->text() : std::string());
}

void OptionsSheet::ipFallbackChanged()
{
    writeBool(key::useIpLocationFallback, m_controls->ipFallback->isOn());
    // The value is read back, so the location manager follows what the settings report and not
    // just the check box.
    const bool on = m_owner.settings().boolPref(key::useIpLocationFallback);
    m_owner.locationManager().setUseIpFallback(on);
    // The manager learns of both states, but locating is started only when the fallback is
    // switched on.
    if (on)
        m_owner.locationManager().startLocating();
    m_owner.notifySettingsChanged();
}

// The three weather-only settings refetch for this view alone; "Done" tells the others. The
// preview shows the value in the new unit at once (the fetch converts what it holds).
void OptionsSheet::autoUnitChanged()
{
    const bool on = m_controls->autoUnit->isOn();
    writeBool(key::autoUnit, on);
    // The unit pop-up is free exactly when auto-detection is off, as when the window was built.
    m_controls->unit->setEnabled(!on);
    m_owner.fetchWeather();
    refreshPreview();
}

void OptionsSheet::unitChanged()
{
    // No selection compares unequal to 0 and is therefore stored as Celsius.
    writeBool(key::useFahrenheit, m_controls->unit->selectedIndex() == 0);
    m_owner.fetchWeather();
    refreshPreview();
}

void OptionsSheet::feelsLikeChanged()
{
    writeBool(key::showFeelsLike, m_controls->feelsLike->isOn());
    m_owner.fetchWeather();
    refreshPreview();
}

void OptionsSheet::themeChanged()
{
    const std::string name = m_controls->theme->selectedTitle().value_or("Classic");
    writeText(key::selectedTheme, name);
    // The theme's colours are copied into the two colour settings, and the wells are set to match.
    // For an unknown name only the name is stored.
    if (const Theme* theme = themeNamed(name)) {
        writeText(key::bgColor, theme->bgColor.toHex());
        writeText(key::fontColor, theme->fontColor.toHex());
        m_controls->bgColor->setColor(theme->bgColor);
        m_controls->fontColor->setColor(theme->fontColor);
    }
    refreshPreview();
    m_owner.notifySettingsChanged();
}

void OptionsSheet::fontChanged()
{
    // With nothing selected the default family is stored, so the setting does not end up as an
    // empty name here.
    writeText(key::fontName, m_controls->font->selectedTitle().value_or(std::string(FontResolver::defaultFamily)));
    refreshPreview();
    m_owner.notifySettingsChanged();
}

void OptionsSheet::colorByTempChanged()
{
    const bool on = m_controls->colorByTemperature->isOn();
    writeBool(key::colorByTemperature, on);
    // Applied at once, so the font colour row matches the box without the window being rebuilt.
    setFontColorRowEnabled(on);
    refreshPreview();
    m_owner.notifySettingsChanged();
}

void OptionsSheet::bgColorChanged()
{
    // The colour is stored as hex text, as themeChanged stores it. The selected theme's name is
    // left alone, so a colour picked here replaces only the background that theme had set.
    writeText(key::bgColor, m_controls->bgColor->color().toHex());
    refreshPreview();
    m_owner.notifySettingsChanged();
}

void OptionsSheet::fontColorChanged()
{
    writeText(key::fontColor, m_controls->fontColor->color().toHex());
    refreshPreview();
    m_owner.notifySettingsChanged();
}

void OptionsSheet::ambientChanged()
{
    writeBool(key::ambientMode, m_controls->ambient->isOn());
    // The owner is handed the setting as read back after the write, and is told directly before
    // the general notification.
    m_owner.ambientModeDidChange(m_owner.settings().boolPref(key::ambientMode));
    m_owner.notifySettingsChanged();
}

void OptionsSheet::burnInDriftChanged()
{
    writeBool(key::burnInDrift, m_controls->burnInDrift->isOn());
    m_owner.forgetLastDriftUpdate();
    m_owner.notifySettingsChanged();
}

void OptionsSheet::openDownloadPage()
{
    // When no page can be derived from the website address, the button does nothing.
    if (const auto page = UpdateCheck::downloadPage(ServiceEndpoints::website()))
        m_services.windows.openURL(*page);
}

void OptionsSheet::closeConfigSheet(TypedCity typedCity)
{
    // A call after the window has gone has nothing left to close and returns.
    if (!m_window)
        return;
    // The city is applied before the notification below, so coordinates or a cleared city are
    // already stored when the others are told.
    if (typedCity == TypedCity::Applied)
        applyTypedCity();
    // close() leads into windowWillClose while this is true, which tells it that the notification
    // and display setup are already done and must not run twice.
    m_closingByDone = true;
    m_owner.notifySettingsChanged();
    m_owner.configureDisplayForCurrentMode(true);
    m_window->close();
    // By now windowWillClose has emptied m_window and m_controls, so neither may be used here. The
    // flag is reset so that the next window's own close button notifies again.
    m_closingByDone = false;
}

// Closed by the window's own close button, the window ends as "Done" ends it, so that the
// weather-only settings reach every saver too.
void OptionsSheet::windowWillClose()
{
    if (!m_window)
        return;
    if (!m_closingByDone) {
        m_owner.notifySettingsChanged();
        m_owner.configureDisplayForCurrentMode(true);
    }
    // Runs for both ways of closing, so the sheet is ready to build a new window whichever way
    // this one ended.
    releaseWindow();
}

// The window is in the middle of closing: it ends once its close has returned.
void OptionsSheet::releaseWindow()
{
    // The controls are bare pointers into the window, so they go first and nothing can reach a
    // handle whose window is on its way out.
    m_controls.reset();
    // Moving leaves m_window null at once: pending callbacks fail isCurrentWindow, and
    // configureSheet would build a new window.
    std::shared_ptr<OptionsWindow> closing(std::move(m_window));
    // The task does nothing itself; its capture keeps the window alive until the queue has run it
    // and let it go.
    m_services.mainQueue.async([closing] {});
}

// On Linux "Done" is how the window is left: text typed into the city field but not entered
// is taken as if it had been entered.
void OptionsSheet::applyTypedCity()
{
    if (!m_controls || !m_controls->locationField)
        return;
    const std::string typed = m_controls->locationField->text();
    // Both sides are trimmed, so a stray space does not start a search. A city already entered is
    // not searched again either, because applyManualLocation has remembered its text.
    if (trimmedLocationText(typed) != trimmedLocationText(m_locationTextShown))
        applyManualLocation(typed);
}

bool OptionsSheet::cityFieldWasEdited() const
{
    // Compares untrimmed, unlike applyTypedCity: a single typed space already means the user is at
    // work in the field. A city entered earlier in this window counts as well.
    return m_cityEntered || (m_controls && m_controls->locationField && m_controls->locationField->text() != m_locationTextShown);
}

void OptionsSheet::showLocationText(const std::string& text)
{
    // Remembered even when there is no field; without this, text set by the sheet itself would
    // later look like typing.
    m_locationTextShown = text;
    if (m_controls && m_controls->locationField)
        m_controls->locationField->setText(text);
}

void OptionsSheet::applyManualLocation(const std::string& text)
{
    // Remembered as typed, so that closing with "Done" does not apply the same text a second time.
    m_locationTextShown = text;
    m_cityEntered = true;
    const std::string trimmed = trimmedLocationText(text);
    // An empty city removes the manual place and its name, and the location manager takes over
    // again.
    if (trimmed.empty()) {
        setManualCoordinates(std::nullopt, "");
        updateLocationStatusLabel();
        m_owner.locationManager().startLocating();
        m_owner.notifySettingsChanged();
        return;
    }
    if (const auto coordinate = typedCoordinates(trimmed)) {
        // A typed pair needs no search, and the text itself becomes the place's name: "47.4, 8.5"
        // is shown as "Weather for 47.4, 8.5".
        setManualCoordinates(*coordinate, trimmed);
        updateLocationStatusLabel();
        m_owner.notifySettingsChanged();
        return;
    }
    // Any other text is taken as a city name. Nothing is stored until an answer arrives, so the
    // former place stays in use while the search runs.
    searchCity(trimmed);
}

// Only the newest search's answer is applied: an older, slower one must not replace the city
// typed after it. Every answer is waited for before the process ends.
void OptionsSheet::searchCity(const std::string& text)
{
    if (m_controls && m_controls->locationStatus)
        m_controls->locationStatus->setText(trFormat("Looking up “{city}”…", {{"city", text}}));
    // Counted up before the request and down first thing in its answer, ahead of the early
    // returns, so outdated and failed searches are counted off too.
    ++m_searchesInFlight;
    const unsigned search = ++m_newestSearch;
    m_placeSearch.geocode(text, [this, text, search](CitySearchAnswer answer) {
        --m_searchesInFlight;
        // If search 1 is still out when search 2 starts, m_newestSearch is 2 and the answer to 1
        // ends here, whichever arrives first.
        if (search != m_newestSearch)
            return;
        const auto& result = answer.place;
        // Without a place the settings stay untouched. The message separates a city that was not
        // found from a service that was not reached.
        if (!result) {
            if (m_controls && m_controls->locationStatus)
                m_controls->locationStatus->setText(answer.serviceReached
                        ? trFormat("Couldn't find “{city}” — try a nearby city", {{"city", text}})
                        : tr("Couldn't reach the place search — check your connection"));
            return;
        }
        // The place is stored even if the window has closed meanwhile; only the field and the
        // label depend on the controls.
        setManualCoordinates(Coordinate {result->latitude, result->longitude}, result->displayName);
        if (m_controls && m_controls->locationField)
            showLocationText(result->displayName);
        updateLocationStatusLabel();
        m_owner.notifySettingsChanged();
    });
}

void OptionsSheet::setManualCoordinates(const std::optional<Coordinate>& coordinate, const std::string& name)
{
    SettingsDomain& settings = m_owner.settings();
    // Must be read before the new value is written, or the comparison below would find no move.
    const auto old = settings.manualCoordinates();
    // Two coordinates are compared as places; with only one present the place has moved, and with
    // none it has not. Entering the same city again thus keeps the weather cache.
    const bool moved = old && coordinate ? !isSamePlace(*old, *coordinate) : old.has_value() != coordinate.has_value();
    settings.setManualCoordinates(coordinate);
    writeText(key::manualLocationName, name);
    if (moved) {
        // Cached weather belongs to the former place, so it is dropped before the preview is drawn
        // again. Notifying the savers is left to the callers.
        m_owner.clearWeatherCache();
        refreshPreview();
    }
}

void OptionsSheet::updateLocationStatusLabel()
{
    if (!m_controls || !m_controls->locationStatus)
        return;
    SettingsDomain& settings = m_owner.settings();
    const std::string name = settings.textPref(key::manualLocationName);
    // A place is named only when both its coordinates and a name are stored; otherwise the line
    // explains the computer's location. Either text replaces a search message left in the label.
    if (settings.manualCoordinates() && !name.empty())
        m_controls->locationStatus->setText(trFormat("Weather for {place}", {{"place", name}}));
    else
        m_controls->locationStatus->setText(tr(computerLocationText));
}

void OptionsSheet::maybeOfferLocationSetup()
{
    SettingsDomain& settings = m_owner.settings();
    // The offer is skipped if it was made before, if a city is set, or if the internet's rough
    // location is already allowed.
    if (settings.boolPref(key::locationSetupAsked) || settings.manualCoordinates()
        || settings.boolPref(key::useIpLocationFallback))
        return;
    const unsigned generation = m_windowGeneration;
    m_placeSearch.approximatePlace([this, generation](std::optional<ApproximatePlace> place) {
        // The answer is passed on to the main queue with a delay, and the window is examined only
        // then, since it may have closed or been typed into in the meantime.
        m_services.mainQueue.asyncAfter(locationOfferDelay, [this, watch = m_lifetime.watch(), generation, place] {
            if (!watch.alive() || !isCurrentWindow(generation) || !m_window->isVisible())
                return;
            // An alert over a field being typed into would take the keystrokes (Return would
            // pick the offered place); the offer waits for another opening.
            if (cityFieldWasEdited())
                return;
            // With no place to offer, the cursor goes to the city field. locationSetupAsked is not
            // written in that case, so another opening asks again.
            if (place)
                offerLocationSetup(*place);
            else
                m_controls->locationField->focus();
        });
    });
}

void OptionsSheet::offerLocationSetup(const ApproximatePlace& place)
{
    // Written before the alert appears, so the offer counts as made whichever button is chosen, or
    // none.
    writeBool(key::locationSetupAsked, true);
    const unsigned generation = m_windowGeneration;
    m_window->showAlert(locationOfferAlert(place), [this, generation, place](std::size_t button) {
        // The window may have closed before the alert is answered; the controls used below would
        // then be gone.
        if (!isCurrentWindow(generation))
            return;
        // Index 0 is the "Use" button, the first in locationOfferAlert's list; any other answer
        // leads to the city field.
        if (button != 0) {
            m_controls->locationField->focus();
            return;
        }
        const std::string text = placeText(place);
        // The offered place brings its own coordinates, so no city search is needed.
        setManualCoordinates(Coordinate {place.latitude, place.longitude}, text);
        showLocationText(text);
        updateLocationStatusLabel();
        m_owner.notifySettingsChanged();
    });
}

std::string OptionsSheet::placeText(const ApproximatePlace& place)
{
    // "Portland" with region "Oregon" gives "Portland, Oregon"; an empty region gives "Portland"
    // without a trailing comma.
    return place.region.empty() ? place.city : place.city + ", " + place.region;
}

Alert OptionsSheet::locationOfferAlert(const ApproximatePlace& place)
{
    Alert alert;
    alert.message = trFormat("Show weather for {city}?", {{"city", place.city}});
    alert.informativeText = trFormat("Your internet connection looks like it's near {place}. vesk can use that for the "
                                     "temperature — change it anytime by typing a city.",
        {{"place", placeText(place)}});
    // The order is fixed: offerLocationSetup takes the first button as consent.
    alert.buttons = {trFormat("Use {city}", {{"city", place.city}}), tr("Type a different city")};
    return alert;
}

void OptionsSheet::checkForUpdate()
{
    const std::string website = ServiceEndpoints::website();
    const unsigned generation = m_windowGeneration;
    m_updateCheck.check(website, UpdateCheck::runningVersion(), [this, generation, website](const std::string& latest) {
        // The answer may come after the window has closed or been replaced; the notice is filled
        // in only for the window that started the check.
        if (!isCurrentWindow(generation))
            return;
        m_controls->updateNotice->setTitle(UpdateCheck::noticeText(latest, website));
        m_controls->updateNotice->setHidden(false);
    });
}

}  // namespace vesk
