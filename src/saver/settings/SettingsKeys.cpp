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
    case SettingKind::Double: return storage == SettingsKind::Double || storage == SettingsKind::Integer;
    case SettingKind::Text:
    case SettingKind::Colour: return storage == SettingsKind::Text;
    }
    return false;
}

std::span<const SettingDefinition> allSettings()
{
    using std::nullopt;
    using Text = std::string;
    static const std::vector<SettingDefinition> table = {
        {key::displayMode, SettingKind::Text, Text(displayModeText(DisplayMode::Temperature))},
        {key::dualMonitorSwap, SettingKind::Bool, false},
        {key::use24HourClock, SettingKind::Bool, false},
        {key::manualLatitude, SettingKind::Double, nullopt},
        {key::manualLongitude, SettingKind::Double, nullopt},
        {key::manualLocationName, SettingKind::Text, Text()},
        {key::locationSetupAsked, SettingKind::Bool, false},
        {key::useIpLocationFallback, SettingKind::Bool, false},
        {key::autoUnit, SettingKind::Bool, true},
        {key::useFahrenheit, SettingKind::Bool, nullopt},
        {key::showFeelsLike, SettingKind::Bool, false},
        {key::selectedTheme, SettingKind::Text, Text("Classic")},
        {key::fontName, SettingKind::Text, Text("SF Mono")},
        {key::bgColor, SettingKind::Colour, Color::black().toHex()},
        {key::fontColor, SettingKind::Colour, Color::white().toHex()},
        {key::colorByTemperature, SettingKind::Bool, false},
        {key::ambientMode, SettingKind::Bool, false},
        {key::burnInDrift, SettingKind::Bool, true},
        {key::cachedTempRaw, SettingKind::Double, nullopt},
        {key::cachedTempIsFahrenheit, SettingKind::Bool, false},
        {key::cachedTempIsFeelsLike, SettingKind::Bool, nullopt},
        {key::cachedTempTime, SettingKind::Double, nullopt},
        {key::cachedLatitude, SettingKind::Double, nullopt},
        {key::cachedLongitude, SettingKind::Double, nullopt},
    };
    return table;
}

const SettingDefinition* findSetting(std::string_view key)
{
    for (const auto& setting : allSettings()) {
        if (key == setting.key)
            return &setting;
    }
    return nullptr;
}

const SettingsValue* settingDefault(std::string_view key)
{
    const SettingDefinition* setting = findSetting(key);
    return setting && setting->defaultValue ? &*setting->defaultValue : nullptr;
}

}  // namespace vesk
