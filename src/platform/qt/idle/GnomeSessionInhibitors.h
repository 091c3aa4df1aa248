#pragma once

#include "idle/IdleInhibitors.h"

namespace vesk {

// GNOME's inhibitors, as its session manager (org.gnome.SessionManager) counts them: held when
// it says that idleness is inhibited. Without a session manager nothing is.
class GnomeSessionInhibitors final : public IdleInhibitors {
public:
    [[nodiscard]] bool inhibited() override;
};

}  // namespace vesk
