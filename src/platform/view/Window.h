#pragma once

#include "platform/view/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace vesk {

struct ScreenInfo {
    std::string name;
    Rect frame;
};

// The window that holds a view tree, as its host provides it.
class Window {
public:
    virtual ~Window() = default;

    [[nodiscard]] virtual Rect frame() const = 0;
    virtual void setFrame(const Rect& frame) = 0;
    [[nodiscard]] virtual std::optional<ScreenInfo> screen() const = 0;
    // Every screen, the primary display first.
    [[nodiscard]] virtual std::vector<ScreenInfo> screens() const = 0;
};

}  // namespace vesk
