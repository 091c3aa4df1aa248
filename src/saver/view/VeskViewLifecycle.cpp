#include "saver/view/VeskView.h"

#include "platform/runtime/Translation.h"
#include "platform/view/Window.h"
#include "saver/settings/SettingsKeys.h"

#include <charconv>

namespace vesk {

namespace {

// The screens as the view's window sees them, by name.
class WindowScreens final : public ScreenEnvironment {
public:
    explicit WindowScreens(const Window* window)
        : m_window(window)
    {}

    [[nodiscard]] std::optional<std::string> windowScreen() const override
    {
        if (!m_window)
            return std::nullopt;
        const auto screen = m_window->screen();
        return screen ? std::optional(screen->name) : std::nullopt;
    }

    [[nodiscard]] std::vector<std::string> screens() const override
    {
        std::vector<std::string> names;
        if (m_window) {
            for (const auto& screen : m_window->screens())
                names.push_back(screen.name);
        }
        return names;
    }

private:
    const Window* m_window;
};

// The shortest decimal text that reads back as the same double.
std::string shortestText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, result.ptr};
}

}  // namespace

void VeskView::commonInit()
{
    setAnimationTimeInterval(1.0 / 30);
    setAutoresizingMask(WidthSizable | HeightSizable);
    m_contentHost->setFrame(bounds());
    m_contentHost->setAutoresizingMask(WidthSizable | HeightSizable);
    m_contentHost->setLayerBackgroundColor(std::nullopt);

    observeSettingsChanges();
    m_defaults.loadCachedWeatherIfAvailable(m_weather);
    configureDisplayForCurrentMode(true);
    if (isPreview())
        addContextMenu();
    else
        blackOutContent();

    // The manager holds its delegate weakly: this handle expires with the view.
    m_locationManager.setDelegate(std::shared_ptr<LocationManagerDelegate>(lifetime().lock(), this));
    m_locationManager.setUseIpFallback(m_defaults.boolPref(key::useIpLocationFallback));
    m_lastManualLocationKey = manualLocationKey();

    // With a known place the weather is fetched now; otherwise when the device reports one.
    if (m_defaults.manualCoordinates() || m_defaults.cachedCoordinates())
        fetchWeather();
    else
        m_locationManager.startLocating();
    m_didFinishCommonInit = true;
}

void VeskView::observeSettingsChanges()
{
    const auto reload = [this] { settingsDidChange(); };
    m_services.distributedNotifications.addObserver(SettingsDomain::settingsChangedNotification, this, reload);
    m_services.notifications.addObserver(SettingsDomain::settingsChangedNotification, this, reload);
}

void VeskView::stopObservingSettingsChanges()
{
    m_services.notifications.removeObserver(this);
    m_services.distributedNotifications.removeObserver(this);
}

bool VeskView::dualMonitorShowsClock()
{
    return m_defaults.dualMonitorShowsClock(WindowScreens(window()));
}

bool VeskView::shouldShowClockForCurrentMode()
{
    switch (m_defaults.displayMode()) {
    case DisplayMode::Clock: return true;
    case DisplayMode::DualMonitor: return dualMonitorShowsClock();
    case DisplayMode::Alternating: return m_alternation.side() == Alternation::Side::Clock;
    case DisplayMode::Temperature: return false;
    }
    return false;
}

std::string VeskView::manualLocationKey()
{
    const auto manual = m_defaults.manualCoordinates();
    if (!manual)
        return {};
    return shortestText(manual->latitude) + "," + shortestText(manual->longitude);
}

void VeskView::configureDisplayForCurrentMode(bool resetAlternating)
{
    if (resetAlternating) {
        m_alternation.endCrossFade();
        m_alternation.forgetAmbientSwitches();
        if (m_defaults.displayMode() == DisplayMode::Alternating)
            m_alternation.restart(frameTime());
        else
            m_alternation.stopHolding();
    }
    layOutCurrentMode();
}

void VeskView::layOutCurrentMode()
{
    if (shouldShowClockForCurrentMode())
        layOutClock();
    else
        layOutTemperature();
}

void VeskView::layOutTemperature()
{
    setupDigitViews(m_displayedDigitCount);
    if (m_weather.currentTemperature)
        displayTemperature(*m_weather.currentTemperature);
    else
        showLoadingState();
}

void VeskView::layOutClock()
{
    setupClockViews();
    displayClock();
}

void VeskView::startAnimation()
{
    ScreenSaverView::startAnimation();
    const FrameTime now = frameTime();
    if (m_defaults.displayMode() == DisplayMode::Alternating) {
        m_alternation.restart(now);
        m_alternation.endCrossFade();
    }
    const bool showsClock = shouldShowClockForCurrentMode();
    if (!showsClock && !m_weather.currentTemperature) {
        // The content fades in with the first value.
        m_contentFade.reset();
        m_weather.weatherReceivedTime.reset();
    } else {
        m_contentFade.start(now);
    }
    m_contentFade.restartBreathing();
    m_alternation.forgetAmbientSwitches();
    m_noWeatherFallback.cancel();
    removeNoWeatherHint();
    if (!m_defaults.manualCoordinates())
        m_locationManager.startLocating();

    if (!isPreview()) {
        blackOutContent();
        return;
    }
    // The preview never shows an empty screen.
    if (showsClock) {
        displayClock();
    } else {
        if (!m_weather.currentTemperature) {
            // In the unit chosen, so that a change of unit converts it like a reading.
            m_weather.currentTemperature = placeholderTemperature();
            m_weather.currentTemperatureRaw = static_cast<double>(*m_weather.currentTemperature);
            m_weather.basis = m_defaults.chosenBasis();
        }
        displayTemperature(*m_weather.currentTemperature);
    }
    applyContentOpacity(1);
    m_contentFade.start(now);
}

bool VeskView::isLaidOutAtFinalSize() const
{
    // A view in no window is on no screen.
    const Window* host = window();
    if (!host)
        return true;
    std::optional<ScreenInfo> screen = host->screen();
    if (!screen) {
        const auto all = host->screens();
        if (!all.empty())
            screen = all.front();
    }
    if (!screen)
        return true;
    return bounds().width() >= 0.9 * screen->frame.width() && bounds().height() >= 0.9 * screen->frame.height();
}

void VeskView::fitWindowToScreen()
{
    Window* host = window();
    const auto screen = host->screen();
    if (!screen)
        return;
    const Rect frame = host->frame();
    if (frame.width() < screen->frame.width() - 1 || frame.height() < screen->frame.height() - 1)
        host->setFrame(screen->frame);
}

void VeskView::viewDidMoveToSuperview()
{
    if (!superview() || isPreview())
        return;
    // setFrame ends in setFrameSize, which fits the content host to the new bounds.
    setFrame(superview()->bounds());
}

void VeskView::viewDidMoveToWindow()
{
    if (!window() || isPreview())
        return;
    fitWindowToScreen();
    if (superview())
        setFrame(superview()->bounds());
}

void VeskView::setFrameSize(const Size& size)
{
    const Size oldSize = frame().size;
    ScreenSaverView::setFrameSize(size);
    fitContentHostToBounds(oldSize);
    if (!m_didFinishCommonInit || oldSize == size || isPreview())
        return;
    // The hint is placed for the old size; the frame loop shows it again when due.
    if (m_noWeatherFallback.isShown()) {
        m_noWeatherFallback.cancel();
        removeNoWeatherHint();
    }
    relayoutKeepingOpacity(m_currentContentOpacity);
    setNeedsDisplay();
}

void VeskView::resizeWithOldSuperviewSize(const Size& oldSuperviewSize)
{
    const double opacity = m_currentContentOpacity;
    const Size oldSize = frame().size;
    ScreenSaverView::resizeWithOldSuperviewSize(oldSuperviewSize);
    fitContentHostToBounds(oldSize);
    relayoutKeepingOpacity(opacity);
}

void VeskView::relayoutKeepingOpacity(double opacity)
{
    layOutCurrentMode();
    if (!m_weather.currentTemperature && !shouldShowClockForCurrentMode())
        blackOutContent();
    else
        applyContentOpacity(opacity);
}

void VeskView::removeNoWeatherHint()
{
    if (!m_noWeatherHintLabel)
        return;
    m_noWeatherHintLabel->removeFromSuperview();
    m_noWeatherHintLabel = nullptr;
}

void VeskView::notifySettingsChanged()
{
    m_defaults.defaults().synchronize();
    m_services.notifications.post(SettingsDomain::settingsChangedNotification);
    m_services.distributedNotifications.post(SettingsDomain::settingsChangedNotification);
}

void VeskView::settingsDidChange()
{
    // The change may be a file another program put in the settings file's place.
    m_defaults.defaults().synchronize();
    m_locationManager.setUseIpFallback(m_defaults.boolPref(key::useIpLocationFallback));
    m_noWeatherFallback.cancel();
    removeNoWeatherHint();
    // A new unit shows at once, converted; a value of the kind no longer chosen is given up.
    const bool valueChanged = followChosenBasis();

    // A new place always refetches; any other change only while no temperature is known.
    const std::string placeKey = manualLocationKey();
    if (!m_weather.currentTemperature || placeKey != m_lastManualLocationKey) {
        m_lastManualLocationKey = placeKey;
        fetchWeather();
    }
    configureDisplayForCurrentMode(true);
    updateColors();

    if (!isPreview()) {
        blackOutContent();
        if (!shouldShowClockForCurrentMode() && !m_weather.currentTemperature)
            m_contentFade.reset();
        else
            m_contentFade.start(frameTime());
        m_contentFade.restartBreathing();
    }
    setNeedsDisplay();
    if (valueChanged)
        refreshSheetPreview();
}

void VeskView::screensDidChange()
{
    if (isPreview() || m_defaults.displayMode() != DisplayMode::DualMonitor || shouldShowClockForCurrentMode() == m_isClockMode)
        return;
    relayoutKeepingOpacity(m_currentContentOpacity);
    setNeedsDisplay();
}

void VeskView::addContextMenu()
{
    setContextMenu({
        {tr("°F (Fahrenheit)"), [this] { switchToFahrenheit(); }},
        {tr("°C (Celsius)"), [this] { switchToCelsius(); }},
        {},
        {tr("Preferences…"), [this] { openPreferencesFromMenu(); }},
    });
}

void VeskView::switchToFahrenheit()
{
    switchUnit(true);
}

void VeskView::switchToCelsius()
{
    switchUnit(false);
}

// Only this view refetches: nothing is announced, and the value changes when the new one arrives.
void VeskView::switchUnit(bool fahrenheit)
{
    // A unit that is not stored still holds for this fetch; the saver runs on what it can read.
    static_cast<void>(m_defaults.defaults().setBool(key::autoUnit, false));
    m_defaults.defaults().synchronize();
    static_cast<void>(m_defaults.defaults().setBool(key::useFahrenheit, fahrenheit));
    m_defaults.defaults().synchronize();
    fetchWeather();
}

}  // namespace vesk
