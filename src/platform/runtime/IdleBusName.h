#pragma once

namespace vesk {

// The session bus name vesk-idle owns while it watches, so that a session runs one at most.
inline constexpr const char* idleBusName = "app.vesk.vesk.Idle";

}  // namespace vesk
