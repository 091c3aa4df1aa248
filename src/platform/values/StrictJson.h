#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// Reading a service answer into a record: exact keys, required members present and of their
// type, optional members absent when missing or null, any listed member of the wrong type
// rejecting the whole answer. Numbers may have a fraction or not; they must be finite.
namespace StrictJson {

using Json = nlohmann::json;

// The parsed body; none when it is not one complete JSON text.
[[nodiscard]] std::optional<Json> parse(std::string_view body);

// A required member of this JSON type; nullptr when it is missing, null or of another type.
[[nodiscard]] const Json* requiredObject(const Json& object, const char* key);
[[nodiscard]] const Json* requiredArray(const Json& object, const char* key);
[[nodiscard]] std::optional<double> requiredNumber(const Json& object, const char* key);
[[nodiscard]] std::optional<std::string> requiredText(const Json& object, const char* key);

// An optional member: true with `value` set or left absent, false when the member is present
// with another type.
[[nodiscard]] bool optionalNumber(const Json& object, const char* key, std::optional<double>& value);
[[nodiscard]] bool optionalText(const Json& object, const char* key, std::optional<std::string>& value);

// A JSON number as a finite double; none for anything else.
[[nodiscard]] std::optional<double> number(const Json& value);

}  // namespace StrictJson

}  // namespace vesk
