/*
 * Reads the saver's settings with their fallbacks and turns the stored weather record into a value
 * a view can show. Reads and writes go through `defaults()`, which opens the suite on first use.
 * For the weather, `saveWeatherCache` stores a number with its unit, kind and time,
 * `loadCachedWeatherIfAvailable` checks and converts that record, and `followChosenBasis` adapts a
 * value already held when the settings change. The `WeatherState` belongs to the caller and is
 * changed in place.
 */
#include "saver/settings/SettingsDomain.h"

#include "platform/plist/KeyedArchiveColor.h"
#include "platform/location/PlaceDistance.h"
#include "platform/settings/RetryingSettingsSuite.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/settings/Temperature.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <iostream>

namespace vesk {

namespace {

// A key without a text default, or whose default is no hex colour, gets a default-constructed
// `Color`.
Color defaultColor(const std::string& key)
{
    const SettingsValue* fallback = settingDefault(key);
    const auto* text = fallback ? std::get_if<std::string>(fallback) : nullptr;
    return text ? Color::fromHex(*text).value_or(Color {}) : Color {};
}

bool isAirTemperature(double degrees, bool fahrenheit)
{
    return fahrenheit ? isAirTemperatureFahrenheit(degrees) : isAirTemperatureCelsius(degrees);
}

// The saver runs on the defaults then; the process's standard error hears of it once, however
// many screens open the settings.
void sayOnceThatTheSettingsCannotBeRead(const std::string& failure)
{
    static std::atomic<bool> said = false;
    // `exchange` hands back the earlier value in one atomic step, so of several threads arriving
    // together just one prints.
    if (!said.exchange(true))
        std::cerr << program_invocation_short_name << ": cannot read the settings: " << failure << '\n';
}

}  // namespace

SettingsDomain::SettingsDomain(const Clock& clock, MeasurementSystemSource measurementSystem, HourCycleSource hourCycle)
    : m_clock(clock)
    , m_measurementSystem(std::move(measurementSystem))
    , m_hourCycle(std::move(hourCycle))
{}

SettingsSuite& SettingsDomain::defaults()
{
    // The saver waits only briefly for another process's lock; what it could not store it keeps
    // and stores with a later write.
    if (!m_defaults) {
        m_defaults = std::make_unique<RetryingSettingsSuite>(openSettingsSuite(suiteName, saverBusyTimeout));
        if (const auto failure = m_defaults->readFailure())
            sayOnceThatTheSettingsCannotBeRead(*failure);
    }
    return *m_defaults;
}

SettingsWrite SettingsDomain::storeWaitingWrites()
{
    // Does not open the suite: before the first use nothing can be waiting, and that counts as
    // stored.
    return m_defaults ? m_defaults->storeWaiting() : SettingsWrite::stored();
}

bool SettingsDomain::boolPref(Key<SettingKind::Bool> key)
{
    // A stored value of whatever kind goes through `boolReading`; the table's default steps in
    // only when the key is absent.
    if (const auto value = defaults().object(key))
        return boolReading(*value);
    const SettingsValue* fallback = settingDefault(key);
    return fallback && boolReading(*fallback);
}

std::string SettingsDomain::textPref(Key<SettingKind::Text> key)
{
    if (auto text = defaults().stringForKey(key))
        return std::move(*text);
    const SettingsValue* fallback = settingDefault(key);
    return fallback ? textReading(*fallback).value_or(std::string()) : std::string();
}

Color SettingsDomain::colorPref(Key<SettingKind::Colour> key)
{
    const auto value = defaults().object(key);
    // `get_if` gives null for a value of another kind, so hex text, archived data and the default
    // are tried in that order. Text that is no hex colour also ends at the default.
    if (const auto* text = value ? std::get_if<std::string>(&*value) : nullptr) {
        if (const auto color = Color::fromHex(*text))
            return *color;
    }
    if (const auto* archive = value ? std::get_if<Data>(&*value) : nullptr) {
        if (const auto color = colorFromKeyedArchive(*archive)) {
            // The saver runs on what it can read: here and in every write below, a value that
            // is not stored yet is kept by the suite and stored with a later write.
            static_cast<void>(defaults().setString(key, color->toHex()));
            defaults().synchronize();
            return *color;
        }
    }
    return defaultColor(key);
}

DisplayMode SettingsDomain::displayMode()
{
    return parseDisplayMode(textPref(key::displayMode));
}

std::optional<bool> SettingsDomain::storedBool(Key<SettingKind::Bool> key)
{
    const auto value = defaults().object(key);
    return value ? std::optional(boolReading(*value)) : std::nullopt;
}

std::optional<double> SettingsDomain::storedDouble(Key<SettingKind::Double> key)
{
    const auto value = defaults().object(key);
    return value ? std::optional(doubleReading(*value)) : std::nullopt;
}

int SettingsDomain::idleMinutes()
{
    constexpr double longest = 24 * 60;
    // The dereference relies on the table giving `idleMinutes` a default; taking that default away
    // would make this a null dereference.
    const double fallback = doubleReading(*settingDefault(key::idleMinutes));
    const double stored = storedDouble(key::idleMinutes).value_or(fallback);
    // With the default of 5, a stored 10 gives 10, while 0, 2.5 and 1441 give 5. NaN fails the
    // comparisons and gives 5 too. The range is checked before the cast because converting a
    // double that does not fit an `int` is undefined.
    const bool whole = stored >= 1 && stored <= longest && std::floor(stored) == stored;
    return static_cast<int>(whole ? stored : fallback);
}

bool SettingsDomain::localeIsMetric() const
{
    return m_measurementSystem() == MeasurementSystem::Metric;
}

bool SettingsDomain::prefUseFahrenheit()
{
    // Without a stored choice, every measurement system other than `Metric` means Fahrenheit.
    return storedBool(key::useFahrenheit).value_or(!localeIsMetric());
}

bool SettingsDomain::use24HourClock()
{
    return storedBool(key::use24HourClock).value_or(m_hourCycle() == HourCycle::TwentyFour);
}

bool SettingsDomain::effectiveUseFahrenheit()
{
    // `autoUnit` is true by default, so a stored `useFahrenheit` has no effect until `autoUnit` is
    // stored as false.
    if (boolPref(key::autoUnit))
        return !localeIsMetric();
    return prefUseFahrenheit();
}

std::optional<Coordinate> SettingsDomain::coordinatePair(
    Key<SettingKind::Double> latitudeKey, Key<SettingKind::Double> longitudeKey)
{
    // The two halves are stored under separate keys, so one may be there without the other; half a
    // pair counts as no place.
    const auto latitude = storedDouble(latitudeKey);
    const auto longitude = storedDouble(longitudeKey);
    // A number another program stored (NaN, out of range) names no place.
    if (!latitude || !longitude || !isValidCoordinate(*latitude, *longitude))
        return std::nullopt;
    return Coordinate {*latitude, *longitude};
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
    // Writes four of the six `weatherCacheKeys`. The two coordinates are not set here, yet loading
    // depends on them when there is a manual place. The time comes from `m_clock`, the same clock
    // that later measures the record's age.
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
    // A temperature already held wins over the cache, so a caller that wants it replaced must
    // reset `weather` first, as `followChosenBasis` does.
    if (weather.currentTemperature)
        return;
    const auto raw = storedDouble(key::cachedTempRaw);
    const auto time = storedDouble(key::cachedTempTime);
    if (!raw || !time)
        return;
    // Written so that a time that is no finite number is no cache: NaN fails every comparison
    // and would otherwise be adopted at every start for ever.
    const double age = m_clock.now() - *time;
    // A record exactly 10800 seconds old is still taken, one of 10801 is not. A time in the future
    // gives a negative age and is refused as well.
    if (!(age >= 0 && age <= cachedTempMaxAge))
        return;
    // Only a manual place is compared with the cached one; a record without valid coordinates is
    // then refused, since nothing shows that it belongs there.
    if (const auto manual = manualCoordinates()) {
        const auto cached = cachedCoordinates();
        if (!cached || !isSamePlace(*cached, *manual))
            return;
    }
    // A record that does not say its kind is accepted. One of the other kind is refused, because
    // no formula turns a feels-like value into a measured one as it does with units.
    if (const auto feelsLike = storedBool(key::cachedTempIsFeelsLike); feelsLike && *feelsLike != boolPref(key::showFeelsLike))
        return;
    double value = *raw;
    const bool storedFahrenheit = boolPref(key::cachedTempIsFahrenheit);
    const bool wantFahrenheit = effectiveUseFahrenheit();
    // A stored 20 in Celsius becomes 68 when Fahrenheit is wanted.
    if (storedFahrenheit != wantFahrenheit)
        value = wantFahrenheit ? celsiusToFahrenheit(value) : fahrenheitToCelsius(value);
    // A damaged or foreign record would otherwise be shown again at every start.
    if (!isAirTemperature(*raw, storedFahrenheit) || !isAirTemperature(value, wantFahrenheit))
        return;
    weather.currentTemperatureRaw = value;
    weather.currentTemperature = wholeDegrees(value);
    weather.basis = TemperatureBasis {.fahrenheit = wantFahrenheit, .feelsLike = boolPref(key::showFeelsLike)};
}

TemperatureBasis SettingsDomain::chosenBasis()
{
    return {.fahrenheit = effectiveUseFahrenheit(), .feelsLike = boolPref(key::showFeelsLike)};
}

bool SettingsDomain::followChosenBasis(WeatherState& weather)
{
    const TemperatureBasis chosen = chosenBasis();
    // Without a value or its basis there is nothing to convert, so `weather` stays as it is.
    if (!weather.currentTemperatureRaw || !weather.basis || *weather.basis == chosen)
        return false;
    // The kind is settled before the unit, since the load also converts to the chosen unit. The
    // reset must come first, or the load would return at once on seeing a temperature. The result
    // is true even when the cache offers nothing, because the old value is gone.
    if (weather.basis->feelsLike != chosen.feelsLike) {
        weather = {};
        loadCachedWeatherIfAvailable(weather);
        return true;
    }
    // Converts from the unrounded value so that rounding errors do not add up: 20.4 °C becomes
    // 68.72 and shows as 69, whereas the displayed 20 would give 68.
    const double raw = *weather.currentTemperatureRaw;
    const double converted = chosen.fahrenheit ? celsiusToFahrenheit(raw) : fahrenheitToCelsius(raw);
    weather.currentTemperatureRaw = converted;
    weather.currentTemperature = wholeDegrees(converted);
    weather.basis = chosen;
    return true;
}

bool SettingsDomain::dualMonitorShowsClock(const ScreenEnvironment& screens)
{
    const bool swap = boolPref(key::dualMonitorSwap);
    const auto screen = screens.windowScreen();
    const auto all = screens.screens();
    // Without a swap, a view on a screen other than the first shows the clock and one on the first
    // shows the temperature; a swap reverses both. A view whose window has no screen yet, or an
    // empty screen list, is treated like the first screen.
    if (screen && !all.empty() && *screen != all.front())
        return !swap;
    return swap;
}

}  // namespace vesk
