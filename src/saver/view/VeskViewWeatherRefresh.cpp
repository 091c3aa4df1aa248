#include "saver/view/VeskView.h"

#include "platform/location/PlaceDistance.h"
#include "platform/runtime/Translation.h"
#include "saver/look/HintFit.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/settings/Temperature.h"

#include <algorithm>

namespace vesk {

namespace {

constexpr const char* setYourCityHint = translatable("To show the temperature, set your city in vesk's settings");
constexpr const char* stillTryingHint = translatable("Can't get the weather right now — still trying");
constexpr double hintWidthShare = 0.9;  // of the view's width, at most

}  // namespace

void VeskView::fetchWeather()
{
    followChosenBasis();
    const auto cached = m_defaults.cachedCoordinates();
    std::optional<Coordinate> place = m_defaults.manualCoordinates();
    if (!place && m_locationManager.latitude() && m_locationManager.longitude())
        place = Coordinate {*m_locationManager.latitude(), *m_locationManager.longitude()};
    if (!place) {
        // The device's report brings the fetch; meanwhile the last place a value came for serves.
        m_locationManager.startLocating();
        if (!cached) {
            // Locating is retried at the refresh interval, not on every frame until the device reports.
            m_weatherRefresh.noteRetry(frameTime());
            return;
        }
        place = cached;
    }

    // "Unchanged" keeps what is on screen, so it only counts for a value of this very place,
    // unit and kind.
    bool allowUnchanged = false;
    if (m_weather.currentTemperature)
        allowUnchanged = !cached || isSamePlace(*cached, *place);

    m_weatherRefresh.noteAttempt(frameTime());
    const TemperatureBasis chosen = m_defaults.chosenBasis();
    const TemperatureRequest wanted {
        .place = *place,
        .unit = chosen.fahrenheit ? TemperatureUnit::Fahrenheit : TemperatureUnit::Celsius,
        .kind = chosen.feelsLike ? TemperatureKind::FeelsLike : TemperatureKind::Air,
        .allowUnchanged = allowUnchanged,
    };
    // The answer on its way is this refresh: the same request is never out twice, and the
    // other views of the process wait for it too.
    m_services.temperatureFetches.fetchTemperature(
        wanted, lifetime(), [this, wanted](Outcome outcome) { applyOutcome(outcome, wanted); });
}

bool VeskView::followChosenBasis()
{
    if (!m_defaults.followChosenBasis(m_weather))
        return false;
    relayoutKeepingOpacity(m_currentContentOpacity);
    updateColors();
    return true;
}

void VeskView::refreshSheetPreview()
{
    if (m_optionsSheet)
        m_optionsSheet->refreshPreview();
}

void VeskView::applyOutcome(const Outcome& outcome, const TemperatureRequest& asked)
{
    switch (outcome.kind()) {
    case Outcome::Kind::Failed: return;
    case Outcome::Kind::Unchanged:
        // It confirms a value of the kind asked for; one given up meanwhile is not brought back.
        if (showsValueOfKind(asked.kind))
            noteLiveWeatherArrived();
        return;
    case Outcome::Kind::Value: showTemperatureValue(*outcome.temperature(), asked); return;
    }
}

bool VeskView::showsValueOfKind(TemperatureKind kind) const
{
    if (!m_weather.currentTemperature)
        return false;
    return !m_weather.basis || m_weather.basis->feelsLike == (kind == TemperatureKind::FeelsLike);
}

void VeskView::showTemperatureValue(double raw, const TemperatureRequest& asked)
{
    SettingsSuite& suite = m_defaults.defaults();
    // The saver runs on what it can read: a place that is not stored only costs the next start its cache.
    static_cast<void>(suite.setDouble(key::cachedLatitude, asked.place.latitude));
    static_cast<void>(suite.setDouble(key::cachedLongitude, asked.place.longitude));
    suite.synchronize();
    const bool askedFahrenheit = asked.unit == TemperatureUnit::Fahrenheit;
    m_defaults.saveWeatherCache(raw, askedFahrenheit, asked.kind == TemperatureKind::FeelsLike);

    // An answer of the kind no longer chosen is only cached: the fetch for the new choice is
    // on its way. One of the other unit is shown converted.
    const bool wantsFeelsLike = m_defaults.boolPref(key::showFeelsLike);
    if ((asked.kind == TemperatureKind::FeelsLike) != wantsFeelsLike)
        return;
    const bool wantsFahrenheit = m_defaults.effectiveUseFahrenheit();
    if (askedFahrenheit != wantsFahrenheit)
        raw = wantsFahrenheit ? celsiusToFahrenheit(raw) : fahrenheitToCelsius(raw);

    m_weather.currentTemperatureRaw = raw;
    m_weather.currentTemperature = wholeDegrees(raw);
    m_weather.basis = TemperatureBasis {.fahrenheit = wantsFahrenheit, .feelsLike = wantsFeelsLike};
    if (m_isClockMode) {
        updateColors();
        displayClock();
    } else {
        displayTemperature(*m_weather.currentTemperature);
        updateColors();
    }
    // The temperature's hold in "alternating" starts with its first value.
    if (m_defaults.displayMode() == DisplayMode::Alternating)
        m_alternation.holdFromFirstValue(frameTime());
    noteLiveWeatherArrived();
    refreshSheetPreview();
}

void VeskView::noteLiveWeatherArrived()
{
    if (m_weather.weatherReceivedTime)
        return;
    const FrameTime now = frameTime();
    m_weather.weatherReceivedTime = now.wall;
    if (!shouldShowClockForCurrentMode() && !m_contentFade.startTime())
        m_contentFade.start(now);
}

std::string VeskView::noWeatherHintText()
{
    const bool noPlaceAtAll
        = !m_defaults.manualCoordinates() && !m_defaults.boolPref(key::useIpLocationFallback) && !m_locationManager.latitude();
    return tr(noPlaceAtAll ? setYourCityHint : stillTryingHint);
}

void VeskView::showNoWeatherHint()
{
    removeNoWeatherHint();
    const Rect area = bounds();
    const Font preferred = fontBackend().systemFont(std::max(0.016 * area.height(), 13.0), FontWeight::Medium);
    // On a small screen the hint shrinks, or takes two lines, rather than running off its edges.
    const HintFit fit = HintFit::within(fontBackend(), noWeatherHintText(), preferred, hintWidthShare * area.width());
    auto label = std::make_unique<Label>(fontBackend(), fit.text, fit.font);
    label->setTextColor(glyphColor().withAlpha(0.5));
    label->setAlignment(Label::Alignment::Center);
    label->sizeToFit();
    label->setFrameOrigin({(area.width() - label->frame().width()) * 0.5, 0.1 * area.height()});
    // Inside the content host it fades and drifts with the content.
    m_noWeatherHintLabel = m_contentHost->addSubview(std::move(label));
}

void VeskView::locationManagerDidUpdate()
{
    fetchWeather();
}

// The next attempt then waits one refresh interval; the error is not shown.
void VeskView::locationManagerDidFail(const LocationError&)
{
    m_weatherRefresh.noteAttempt(frameTime());
}

}  // namespace vesk
