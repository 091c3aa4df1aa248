#pragma once

#include "platform/view/ControlHandle.h"

namespace vesk {

// A check box named by its own title.
class CheckBoxHandle : public ControlHandle {
public:
    [[nodiscard]] virtual bool isOn() const = 0;
    virtual void setOn(bool on) = 0;
};

}  // namespace vesk
