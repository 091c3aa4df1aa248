#pragma once

#include "saver/places/ApproximatePlace.h"
#include "platform/values/Coordinate.h"
#include "platform/values/StrictJson.h"

#include <optional>
#include <string_view>

namespace vesk {

// Lenient reading of an IP-geolocation answer: a non-empty JSON object whose members are looked
// up one by one; members not asked for, and a region that is not text, are ignored.
namespace IpLocationAnswer {

// Numeric latitude and longitude in range and a non-empty text city.
[[nodiscard]] std::optional<ApproximatePlace> readPlace(std::string_view body);
// The same, for an answer that is already parsed.
[[nodiscard]] std::optional<ApproximatePlace> readPlaceFromJson(const StrictJson::Json& answer);
// Numeric latitude and longitude in range.
[[nodiscard]] std::optional<Coordinate> readCoordinate(std::string_view body);

}  // namespace IpLocationAnswer

}  // namespace vesk
