#pragma once

namespace vesk {

// The session bus name a full-screen saver owns while it shows, so that no second one is started.
inline constexpr const char* saverBusName = "app.vesk.vesk.Saver";

}  // namespace vesk
