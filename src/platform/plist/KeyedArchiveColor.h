#pragma once

#include "platform/values/Color.h"
#include "platform/values/Data.h"

#include <optional>

namespace vesk {

// Older versions stored colours as keyed archives (a binary property list holding an NSColor).
// None when the data is no such archive, PlistGuard refuses it, or a component is NaN or
// infinite; a colour object whose components cannot be read as RGB or white reads as opaque black.
[[nodiscard]] std::optional<Color> colorFromKeyedArchive(const Data& archive);

}  // namespace vesk
