#pragma once

#include <QRegion>

namespace vesk {

// Fewer, larger rectangles around `changed`, for a compositor that handles every rectangle it is
// told of on its own: a drift step changes thousands of small ones.
[[nodiscard]] QRegion coarsened(const QRegion& changed);

}  // namespace vesk
