#pragma once

namespace vesk {

// Whether a program (a video player, a presentation) has asked the session not to go idle.
class IdleInhibitors {
public:
    virtual ~IdleInhibitors() = default;

    [[nodiscard]] virtual bool inhibited() = 0;
};

}  // namespace vesk
