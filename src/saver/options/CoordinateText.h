#pragma once

#include "platform/values/Coordinate.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The typed text without white space and line breaks at either end.
[[nodiscard]] std::string trimmedLocationText(std::string_view text);

// "LAT, LON" as typed into the city field: exactly two comma-separated decimal numbers (spaces
// and tabs around each allowed), the latitude within ±90 and the longitude within ±180.
[[nodiscard]] std::optional<Coordinate> typedCoordinates(std::string_view trimmedText);

}  // namespace vesk
