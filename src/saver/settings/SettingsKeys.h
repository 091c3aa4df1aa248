#pragma once

#include "platform/settings/SettingsValue.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace vesk {

namespace key {
inline constexpr const char* displayMode = "displayMode";
inline constexpr const char* dualMonitorSwap = "dualMonitorSwap";
inline constexpr const char* use24HourClock = "use24HourClock";
inline constexpr const char* manualLatitude = "manualLatitude";
inline constexpr const char* manualLongitude = "manualLongitude";
inline constexpr const char* manualLocationName = "manualLocationName";
inline constexpr const char* locationSetupAsked = "locationSetupAsked";
inline constexpr const char* useIpLocationFallback = "useIpLocationFallback";
inline constexpr const char* autoUnit = "autoUnit";
inline constexpr const char* useFahrenheit = "useFahrenheit";
inline constexpr const char* showFeelsLike = "showFeelsLike";
inline constexpr const char* selectedTheme = "selectedTheme";
inline constexpr const char* fontName = "fontName";
inline constexpr const char* bgColor = "bgColor";
inline constexpr const char* fontColor = "fontColor";
inline constexpr const char* colorByTemperature = "colorByTemperature";
inline constexpr const char* ambientMode = "ambientMode";
inline constexpr const char* burnInDrift = "burnInDrift";
inline constexpr const char* cachedTempRaw = "cachedTempRaw";
inline constexpr const char* cachedTempIsFahrenheit = "cachedTempIsFahrenheit";
inline constexpr const char* cachedTempIsFeelsLike = "cachedTempIsFeelsLike";
inline constexpr const char* cachedTempTime = "cachedTempTime";
inline constexpr const char* cachedLatitude = "cachedLatitude";
inline constexpr const char* cachedLongitude = "cachedLongitude";
}  // namespace key

// The request policy keeps its entries under this prefix in the same domain.
inline constexpr const char* requestPolicyKeyPrefix = "vesk.http.";

// The kind of a key of the table, as its readers see it; a value is stored in one of the
// suite's own kinds (SettingsKind).
enum class SettingKind { Bool, Double, Text, Colour };

// Whether a value stored as `storage` is a value of a key of `kind`: a double may be stored as
// either number kind, a colour as its "#AARRGGBB" text.
[[nodiscard]] bool kindAcceptsStorage(SettingKind kind, SettingsKind storage);

struct SettingDefinition {
    const char* key;
    SettingKind kind;
    // What an absent key means; none where absence has its own meaning (no manual place, no
    // cache) or where the default is derived (useFahrenheit follows the locale).
    std::optional<SettingsValue> defaultValue;
};

// Every key of the settings domain with its kind and default.
[[nodiscard]] std::span<const SettingDefinition> allSettings();
[[nodiscard]] const SettingDefinition* findSetting(std::string_view key);
// The default of a key of the table; none for a key without one, or outside the table.
[[nodiscard]] const SettingsValue* settingDefault(std::string_view key);

// The six keys of the weather cache, written and removed as one record.
inline constexpr std::array<const char*, 6> weatherCacheKeys = {
    key::cachedTempRaw, key::cachedTempIsFahrenheit, key::cachedTempIsFeelsLike,
    key::cachedTempTime, key::cachedLatitude, key::cachedLongitude,
};

}  // namespace vesk
