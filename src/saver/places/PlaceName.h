#pragma once

#include "saver/places/NominatimPlace.h"

#include <optional>
#include <string>

namespace vesk {

// Names for a search hit, built from its name and the second-to-last part of its address line
// (the region, such as "Oregon" in "Portland, Multnomah County, Oregon, United States"); the
// region is left out when it repeats the name.

// The saver's rule: the name, or else the address line's first part, with the region; an
// address of fewer than three parts is used whole. None when the hit has neither name nor address.
[[nodiscard]] std::optional<std::string> shortPlaceName(const NominatimPlace& place);

// The installer's rule: the name, or else the text the user typed, with the region; with an
// address of fewer than three parts, or none, the bare name.
[[nodiscard]] std::string placeNameForTypedText(const NominatimPlace& place, const std::string& typed);

}  // namespace vesk
