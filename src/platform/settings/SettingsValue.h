#pragma once

#include "platform/values/Data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vesk {

// One stored setting; it keeps the kind it was written with.
using SettingsValue = std::variant<bool, std::int64_t, double, std::string, Data>;

enum class SettingsKind { Bool, Integer, Double, Text, Data };

[[nodiscard]] SettingsKind kindOf(const SettingsValue& value);
[[nodiscard]] const char* kindName(SettingsKind kind);

// The readings of a stored value as each kind, following the platform's rules: numbers convert
// between each other; text reads as a bool when it is "YES" or "true" (any case) or starts with a
// non-zero number, and as a number when it starts with one.
[[nodiscard]] bool boolReading(const SettingsValue& value);
[[nodiscard]] std::int64_t integerReading(const SettingsValue& value);
[[nodiscard]] double doubleReading(const SettingsValue& value);
[[nodiscard]] std::optional<std::string> textReading(const SettingsValue& value);

}  // namespace vesk
