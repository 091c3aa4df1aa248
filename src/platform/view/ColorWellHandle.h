#pragma once

#include "platform/values/Color.h"
#include "platform/view/ControlHandle.h"

namespace vesk {

// A swatch that opens the colour chooser (with alpha) and reports the colour chosen.
class ColorWellHandle : public ControlHandle {
public:
    [[nodiscard]] virtual Color color() const = 0;
    virtual void setColor(const Color& color) = 0;
};

}  // namespace vesk
