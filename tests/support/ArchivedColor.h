#pragma once

#include "platform/settings/SettingsValue.h"

#include <cstdint>

namespace vesk::test {

// A colour as an older version stored it: a binary NSKeyedArchiver property list whose $objects
// hold "$null", the colour (its NSColorSpace and the `member` data, e.g. NSRGB "1 0 0 1") and
// its class description named `className`; $top.root points at the colour.
[[nodiscard]] Data archivedColor(
    const char* member, const char* components, std::uint64_t colorSpace, const char* className = "NSColor");

}  // namespace vesk::test
