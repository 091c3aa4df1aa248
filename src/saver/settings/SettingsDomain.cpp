#include "saver/settings/SettingsDomain.h"

#include "platform/Bundle.h"
#include "platform/KeyedArchiveColor.h"
#include "saver/places/PlaceDistance.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/settings/Temperature.h"

namespace vesk {

SettingsDomain::SettingsDomain(const Clock& clock, MeasurementSystemSource measurementSystem)
    : m_clock(clock)
    , m_measurementSystem(std::move(measurementSystem))
{
}

const std::string& SettingsDomain::bundleID()
{
    static const std::string identifier = [] {
        const auto bundle = Bundle::ofRunningExecutable();
        const auto fromBundle = bundle ? bundle->identifier() : std::nullopt;
        return fromBundle && !fromBundle->empty() ? *fromBundle : std::string("app.vesk") + ".vesk";
    }();
    return identifier;
}

SettingsSuite& SettingsDomain::defaults()
{
    if (!m_defaults)
        m_defaults = openSettingsSuite(bundleID());
    return *m_defaults;
}

bool SettingsDomain::boolPref(const std::string& key, bool defaultValue)
{
    const auto value = defaults().object(key);
    return value ? boolReading(*value) : defaultValue;
}

std::string SettingsDomain::textPref(const std::string& key, const std::string& defaultValue)
{
    return defaults().stringForKey(key).value_or(defaultValue);
}

Color SettingsDomain::colorPref(const std::string& key, const Color& defaultValue)
{
    const auto value = defaults().object(key);
    if (!value)
        return defaultValue;
    if (const auto* text = std::get_if<std::string>(&*value))
        return Color::fromHex(*text).value_or(defaultValue);
    if (const auto* archive = std::get_if<Data>(&*value)) {
        if (const auto color = colorFromKeyedArchive(*archive)) {
            // The saver runs on what it can read: here and in every write below, a value that
            // is not stored is dropped on purpose (this migration is tried again on the next read).
            static_cast<void>(defaults().setString(key, color->toHex()));
            defaults().synchronize();
            return *color;
        }
    }
    return defaultValue;
}

bool SettingsDomain::localeIsMetric() const
{
    return m_measurementSystem() == MeasurementSystem::Metric;
}

bool SettingsDomain::prefUseFahrenheit()
{
    if (const auto value = defaults().object(key::useFahrenheit))
        return boolReading(*value);
    return !localeIsMetric();
}

bool SettingsDomain::effectiveUseFahrenheit()
{
    if (boolPref(key::autoUnit, true))
        return !localeIsMetric();
    return prefUseFahrenheit();
}

std::optional<Coordinate> SettingsDomain::coordinatePair(const char* latitudeKey, const char* longitudeKey)
{
    const auto latitude = defaults().object(latitudeKey);
    const auto longitude = defaults().object(longitudeKey);
    if (!latitude || !longitude)
        return std::nullopt;
    return Coordinate {doubleReading(*latitude), doubleReading(*longitude)};
}

std::optional<Coordinate> SettingsDomain::manualCoordinates()
{
    return coordinatePair(key::manualLatitude, key::manualLongitude);
}

void SettingsDomain::setManualCoordinates(const std::optional<Coordinate>& coordinate)
{
    if (coordinate) {
        static_cast<void>(defaults().setDouble(key::manualLatitude, coordinate->latitude));
        static_cast<void>(defaults().setDouble(key::manualLongitude, coordinate->longitude));
    } else {
        static_cast<void>(defaults().remove(key::manualLatitude));
        static_cast<void>(defaults().remove(key::manualLongitude));
    }
    defaults().synchronize();
}

std::optional<Coordinate> SettingsDomain::cachedCoordinates()
{
    return coordinatePair(key::cachedLatitude, key::cachedLongitude);
}

void SettingsDomain::saveWeatherCache(double raw, bool fahrenheit, bool feelsLike)
{
    static_cast<void>(defaults().setDouble(key::cachedTempRaw, raw));
    static_cast<void>(defaults().setBool(key::cachedTempIsFahrenheit, fahrenheit));
    static_cast<void>(defaults().setBool(key::cachedTempIsFeelsLike, feelsLike));
    static_cast<void>(defaults().setDouble(key::cachedTempTime, m_clock.now()));
    defaults().synchronize();
}

void SettingsDomain::clearWeatherCache(WeatherState& weather)
{
    for (const char* cacheKey : weatherCacheKeys)
        static_cast<void>(defaults().remove(cacheKey));
    defaults().synchronize();
    weather = {};
}

void SettingsDomain::loadCachedWeatherIfAvailable(WeatherState& weather)
{
    if (weather.currentTemperature)
        return;
    const auto raw = defaults().object(key::cachedTempRaw);
    const auto time = defaults().object(key::cachedTempTime);
    if (!raw || !time)
        return;
    const double age = m_clock.now() - doubleReading(*time);
    if (age < 0 || age > cachedTempMaxAge)
        return;
    if (const auto manual = manualCoordinates()) {
        const auto cached = cachedCoordinates();
        if (!cached || !isSamePlace(*cached, *manual))
            return;
    }
    if (const auto feelsLike = defaults().object(key::cachedTempIsFeelsLike);
        feelsLike && boolReading(*feelsLike) != boolPref(key::showFeelsLike, false))
        return;
    double value = doubleReading(*raw);
    const bool storedFahrenheit = boolPref(key::cachedTempIsFahrenheit, false);
    const bool wantFahrenheit = effectiveUseFahrenheit();
    if (storedFahrenheit != wantFahrenheit)
        value = wantFahrenheit ? celsiusToFahrenheit(value) : fahrenheitToCelsius(value);
    weather.currentTemperatureRaw = value;
    weather.currentTemperature = wholeDegrees(value);
}

bool SettingsDomain::dualMonitorShowsClock(const ScreenEnvironment& screens)
{
    const bool swap = boolPref(key::dualMonitorSwap, false);
    const auto screen = screens.windowScreen();
    const auto all = screens.screens();
    if (screen && !all.empty() && *screen != all.front())
        return !swap;
    return swap;
}

}  // namespace vesk
