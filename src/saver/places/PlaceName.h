#pragma once

#include "saver/places/NominatimPlace.h"

#include <optional>
#include <string>

namespace vesk {

// "Portland, Oregon" from Nominatim's long address line: the hit's name, or else the address
// line's first part, with the second-to-last part of the address (left out when it repeats the
// name); an address of fewer than three parts is used whole. None when the hit has neither.
[[nodiscard]] std::optional<std::string> shortPlaceName(const NominatimPlace& place);

}  // namespace vesk
