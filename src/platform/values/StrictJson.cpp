/*
 * Reads typed members out of parsed JSON, reporting unsuitable input through empty results, null
 * pointers or false. The member readers share one lookup and then apply their own type check; both
 * number readers go through number(), so they accept the same values.
 */
#include "platform/values/StrictJson.h"

#include <cmath>

namespace vesk::StrictJson {

namespace {

// The result points into `object`, so it is valid only while that object lives and the member
// stays in place.
const Json* member(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::optional<Json> parse(std::string_view body)
{
    // No callback is passed, and false turns exceptions off: malformed text comes back as a
    // discarded value.
    Json parsed = Json::parse(body, nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

const Json* requiredObject(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value && value->is_object() ? value : nullptr;
}

const Json* requiredArray(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value && value->is_array() ? value : nullptr;
}

std::optional<double> requiredNumber(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value ? number(*value) : std::nullopt;
}

std::optional<std::string> requiredText(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

bool optionalNumber(const Json& object, const char* key, std::optional<double>& value)
{
    const Json* found = member(object, key);
    if (!found || found->is_null()) {
        value.reset();
        return true;
    }
    // A wrong type also empties `value`, whereas optionalText leaves it as it was.
    value = number(*found);
    return value.has_value();
}

bool optionalText(const Json& object, const char* key, std::optional<std::string>& value)
{
    const Json* found = member(object, key);
    if (!found || found->is_null()) {
        value.reset();
        return true;
    }
    if (!found->is_string())
        return false;
    value = found->get<std::string>();
    return true;
}

std::optional<double> number(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    // Integers are converted too, so 3 gives 3.0, and those beyond 2^53 may be rounded.
    const double result = value.get<double>();
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

}  // namespace vesk::StrictJson
