/*
 * Holds the table that ties each settings key to its kind and default, and the lookups on it.
 * `settingDefault` goes through `findSetting`, which walks the rows from `allSettings` in order.
 * The table is built on first use and not changed afterwards, so the pointers the lookups return
 * keep pointing at its rows while the program runs.
 */
#include "saver/settings/SettingsKeys.h"

#include "platform/values/Color.h"
#include "saver/settings/DisplayMode.h"

#include <string>
#include <vector>

namespace vesk {

bool kindAcceptsStorage(SettingKind kind, SettingsKind storage)
{
    switch (kind) {
    case SettingKind::Bool: return storage == SettingsKind::Bool;
    // A whole number may be stored as an integer, so a reader of a double key has to cope with
    // both.
    case SettingKind::Double: return storage == SettingsKind::Double || storage == SettingsKind::Integer;
    case SettingKind::Text:
    case SettingKind::Colour: return storage == SettingsKind::Text;
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

namespace {

// The kind comes with the key, so the table cannot give a key another kind than its readers.
template<SettingKind Kind>
SettingDefinition definition(Key<Kind> key, std::optional<SettingsValue> defaultValue)
{
    // Only the pointer to the name is kept, so the name must outlive the table, as the string
    // literals of the keys do. The default's own type is not checked against `Kind`: a wrong one
    // still compiles.
    return {key.name, Kind, std::move(defaultValue)};
}

}  // namespace

std::span<const SettingDefinition> allSettings()
{
    using std::nullopt;
    using Text = std::string;
    static const std::vector<SettingDefinition> table = {
        definition(key::displayMode, Text(displayModeText(DisplayMode::Temperature))),
        definition(key::dualMonitorSwap, false),
        // The locale's time format decides while nothing is stored.
        definition(key::use24HourClock, nullopt),
        definition(key::manualLatitude, nullopt),
        definition(key::manualLongitude, nullopt),
        definition(key::manualLocationName, Text()),
        definition(key::locationSetupAsked, false),
        definition(key::useIpLocationFallback, false),
        definition(key::autoUnit, true),
        definition(key::useFahrenheit, nullopt),
        definition(key::showFeelsLike, false),
        definition(key::selectedTheme, Text("Classic")),
        definition(key::fontName, Text("SF Mono")),
        definition(key::bgColor, Color::black().toHex()),
        definition(key::fontColor, Color::white().toHex()),
        definition(key::colorByTemperature, false),
        definition(key::ambientMode, false),
        definition(key::burnInDrift, true),
        definition(key::idleMinutes, 5.0),
        definition(key::cachedTempRaw, nullopt),
        definition(key::cachedTempIsFahrenheit, false),
        definition(key::cachedTempIsFeelsLike, nullopt),
        definition(key::cachedTempTime, nullopt),
        definition(key::cachedLatitude, nullopt),
        definition(key::cachedLongitude, nullopt),
    };
    return table;
}

const SettingDefinition* findSetting(std::string_view key)
{
    for (const auto& setting : allSettings()) {
        // `key` is a `string_view`, so this compares characters and not pointers.
        if (key == setting.key)
            return &setting;
    }
    return nullptr;
}

const SettingsValue* settingDefault(std::string_view key)
{
    const SettingDefinition* setting = findSetting(key);
    // Null stands both for an unknown key and for a row without a default. A default of false or
    // of empty text is still a default and gives a pointer.
    return setting && setting->defaultValue ? &*setting->defaultValue : nullptr;
}

}  // namespace vesk
