#pragma once

#include "platform/runtime/Clock.h"
#include "platform/values/Color.h"
#include "platform/values/HourCycle.h"
#include "platform/values/MeasurementSystem.h"
#include "platform/settings/RetryingSettingsSuite.h"
#include "platform/settings/SettingsSuite.h"
#include "platform/values/Coordinate.h"
#include "saver/settings/DisplayMode.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/settings/ScreenEnvironment.h"
#include "saver/settings/WeatherState.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vesk {

// The saver's typed view of the shared settings domain: defaults, colours, the unit rule,
// the manual and cached places and the weather cache. Every write is synchronised at once.
class SettingsDomain {
public:
    using MeasurementSystemSource = std::function<MeasurementSystem()>;
    using HourCycleSource = std::function<HourCycle()>;

    static constexpr double cachedTempMaxAge = 10800;  // seconds
    static constexpr const char* settingsChangedNotification = "app.vesk.settingsChanged";

    explicit SettingsDomain(const Clock& clock, MeasurementSystemSource measurementSystem = currentMeasurementSystem,
        HourCycleSource hourCycle = currentHourCycle);

    // The suite that the saver, the installer and vesk share, whichever bundle or folder runs
    // them: a bundle's own identifier would give the installer a suite of its own.
    static constexpr const char* suiteName = "app.vesk.vesk";

    // The suite, opened on first use and kept for the domain's life.
    [[nodiscard]] SettingsSuite& defaults();
    // Stores the writes that waited for another process's lock; whether all are stored now.
    [[nodiscard]] SettingsWrite storeWaitingWrites();

    // The readers of the key table: the stored value, or the table's default when the key is
    // absent. A key without a default in the table reads as false, empty text or black then;
    // the keys whose absence means something have the optional readers below.
    [[nodiscard]] bool boolPref(Key<SettingKind::Bool> key);
    [[nodiscard]] std::string textPref(Key<SettingKind::Text> key);
    // Reads a colour stored as hex text; colour data archived by an older version is returned
    // and rewritten as hex text.
    [[nodiscard]] Color colorPref(Key<SettingKind::Colour> key);
    [[nodiscard]] DisplayMode displayMode();
    // How long the session is idle before vesk-idle starts the saver, in minutes: a whole number
    // from 1 to 1440; anything else stored there reads as the default.
    [[nodiscard]] int idleMinutes();

    // The stored value, none when the key is absent.
    [[nodiscard]] std::optional<bool> storedBool(Key<SettingKind::Bool> key);
    [[nodiscard]] std::optional<double> storedDouble(Key<SettingKind::Double> key);

    [[nodiscard]] bool prefUseFahrenheit();
    // The stored choice; without one, the clock of the user's locale.
    [[nodiscard]] bool use24HourClock();
    [[nodiscard]] bool effectiveUseFahrenheit();

    [[nodiscard]] std::optional<Coordinate> manualCoordinates();
    void setManualCoordinates(const std::optional<Coordinate>& coordinate);
    [[nodiscard]] std::optional<Coordinate> cachedCoordinates();

    void saveWeatherCache(double raw, bool fahrenheit, bool feelsLike);
    // Removes the whole cache record from the store and forgets the view's temperature.
    void clearWeatherCache(WeatherState& weather);
    // Adopts a cached temperature that is fresh, for this place, of the right kind and an air
    // temperature, and converts it to the effective unit; leaves `weather` as it was in every
    // other case.
    void loadCachedWeatherIfAvailable(WeatherState& weather);
    // The unit and kind the settings choose now.
    [[nodiscard]] TemperatureBasis chosenBasis();
    // Brings the view's value to the chosen unit and kind: one of the other unit is converted;
    // one of the other kind gives way to a cached value of the chosen kind, or to none (and the
    // time it arrived with it). Whether `weather` changed.
    bool followChosenBasis(WeatherState& weather);

    // In "dualmonitor": whether the view's screen shows the clock (by default every screen but
    // the primary one does).
    [[nodiscard]] bool dualMonitorShowsClock(const ScreenEnvironment& screens);

private:
    [[nodiscard]] std::optional<Coordinate> coordinatePair(
        Key<SettingKind::Double> latitudeKey, Key<SettingKind::Double> longitudeKey);
    [[nodiscard]] bool localeIsMetric() const;

    const Clock& m_clock;
    MeasurementSystemSource m_measurementSystem;
    HourCycleSource m_hourCycle;
    std::unique_ptr<RetryingSettingsSuite> m_defaults;
};

}  // namespace vesk
