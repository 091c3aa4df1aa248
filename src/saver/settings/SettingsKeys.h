#pragma once

#include "platform/settings/SettingsValue.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vesk {

// The kind of a key of the table, as its readers see it; a value is stored in one of the
// suite's own kinds (SettingsKind).
enum class SettingKind { Bool, Double, Text, Colour };

// A key of the settings domain with the kind its readers take: the domain's readers take the
// key, so reading it as another kind does not compile. It names its entry wherever the suites
// ask for a plain name.
template<SettingKind Kind>
struct Key {
    const char* name;

    constexpr operator const char*() const { return name; }
    operator std::string() const { return name; }
    constexpr operator std::string_view() const { return name; }
};

namespace key {
inline constexpr Key<SettingKind::Text> displayMode {"displayMode"};
inline constexpr Key<SettingKind::Bool> dualMonitorSwap {"dualMonitorSwap"};
inline constexpr Key<SettingKind::Bool> use24HourClock {"use24HourClock"};
inline constexpr Key<SettingKind::Double> manualLatitude {"manualLatitude"};
inline constexpr Key<SettingKind::Double> manualLongitude {"manualLongitude"};
inline constexpr Key<SettingKind::Text> manualLocationName {"manualLocationName"};
inline constexpr Key<SettingKind::Bool> locationSetupAsked {"locationSetupAsked"};
inline constexpr Key<SettingKind::Bool> useIpLocationFallback {"useIpLocationFallback"};
inline constexpr Key<SettingKind::Bool> autoUnit {"autoUnit"};
inline constexpr Key<SettingKind::Bool> useFahrenheit {"useFahrenheit"};
inline constexpr Key<SettingKind::Bool> showFeelsLike {"showFeelsLike"};
inline constexpr Key<SettingKind::Text> selectedTheme {"selectedTheme"};
inline constexpr Key<SettingKind::Text> fontName {"fontName"};
inline constexpr Key<SettingKind::Colour> bgColor {"bgColor"};
inline constexpr Key<SettingKind::Colour> fontColor {"fontColor"};
inline constexpr Key<SettingKind::Bool> colorByTemperature {"colorByTemperature"};
inline constexpr Key<SettingKind::Bool> ambientMode {"ambientMode"};
inline constexpr Key<SettingKind::Bool> burnInDrift {"burnInDrift"};
inline constexpr Key<SettingKind::Double> idleMinutes {"idleMinutes"};
inline constexpr Key<SettingKind::Double> cachedTempRaw {"cachedTempRaw"};
inline constexpr Key<SettingKind::Bool> cachedTempIsFahrenheit {"cachedTempIsFahrenheit"};
inline constexpr Key<SettingKind::Bool> cachedTempIsFeelsLike {"cachedTempIsFeelsLike"};
inline constexpr Key<SettingKind::Double> cachedTempTime {"cachedTempTime"};
inline constexpr Key<SettingKind::Double> cachedLatitude {"cachedLatitude"};
inline constexpr Key<SettingKind::Double> cachedLongitude {"cachedLongitude"};
}  // namespace key

// The request policy keeps its entries under this prefix in the same domain.
inline constexpr const char* requestPolicyKeyPrefix = "vesk.http.";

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
    key::cachedTempRaw,
    key::cachedTempIsFahrenheit,
    key::cachedTempIsFeelsLike,
    key::cachedTempTime,
    key::cachedLatitude,
    key::cachedLongitude,
};

}  // namespace vesk
