#pragma once

namespace vesk {

// What every control of the options window can do: be enabled or disabled.
class ControlHandle {
public:
    virtual ~ControlHandle() = default;

    [[nodiscard]] virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

}  // namespace vesk
