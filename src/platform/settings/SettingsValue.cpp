/*
 * Converts a stored setting to the kind a caller asks for, with a fallback instead of an error
 * where no conversion exists. boolReading() and integerReading() pass the kinds they do not handle
 * themselves to doubleReading(), while textReading() formats each kind on its own. Data has
 * neither a number nor a text, so it reads as false, 0 or nullopt.
 */
#include "platform/settings/SettingsValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <strings.h>

namespace vesk {

namespace {

double leadingNumber(const std::string& text)
{
    // Parsing stops at the first character that does not fit: "12abc" gives 12, "abc" gives 0.
    return std::strtod(text.c_str(), nullptr);
}

std::string numberText(double value)
{
    char text[32];
    // With 17 significant digits a finite double parses back to the same value; 0.1 becomes
    // "0.10000000000000001".
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Towards zero; numbers beyond the 64-bit range saturate, as a cast of them is undefined.
std::int64_t integerOf(double number)
{
    constexpr double limit = 0x1p63;  // 2^63, one past the largest int64_t
    if (!std::isfinite(number))
        return 0;
    if (number >= limit)
        return std::numeric_limits<std::int64_t>::max();
    // Strict, unlike the upper check: -2^63 itself fits an int64_t, 2^63 does not.
    if (number < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

}  // namespace

SettingsKind kindOf(const SettingsValue& value)
{
    // The enumerators must keep the order of the variant's alternatives. SqliteSettingsSuite
    // stores this number in each row it writes, so reordering both would still misread existing
    // databases.
    return static_cast<SettingsKind>(value.index());
}

const char* kindName(SettingsKind kind)
{
    switch (kind) {
    case SettingsKind::Bool: return "bool";
    case SettingsKind::Integer: return "int";
    case SettingsKind::Double: return "float";
    case SettingsKind::Text: return "string";
    case SettingsKind::Data: return "data";
    }
    return "unknown";
}

bool boolReading(const SettingsValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (strcasecmp(text->c_str(), "yes") == 0 || strcasecmp(text->c_str(), "true") == 0)
            return true;
        // "0.5" is true here, although integerReading() cuts it to 0.
        return leadingNumber(*text) != 0;
    }
    return doubleReading(value) != 0;
}

std::int64_t integerReading(const SettingsValue& value)
{
    // Returned directly, since a detour through double would round 2^53 + 1 to 2^53.
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return *integer;
    return integerOf(doubleReading(value));
}

double doubleReading(const SettingsValue& value)
{
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*integer);
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    if (const auto* text = std::get_if<std::string>(&value))
        return leadingNumber(*text);
    return 0;
}

std::optional<std::string> textReading(const SettingsValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* flag = std::get_if<bool>(&value))
        return std::string(*flag ? "1" : "0");
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return std::to_string(*integer);
    if (const auto* number = std::get_if<double>(&value))
        return numberText(*number);
    return std::nullopt;
}

}  // namespace vesk
