#pragma once

#include "platform/view/ControlHandle.h"

#include <string>

namespace vesk {

// A one-line text field.
class TextFieldHandle : public ControlHandle {
public:
    [[nodiscard]] virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    // Gives the field the keyboard focus of its window.
    virtual void focus() = 0;
};

}  // namespace vesk
