#pragma once

#include "platform/view/ControlHandle.h"

#include <optional>
#include <string>

namespace vesk {

// A pop-up button: a list of titles, at most one of them selected.
class PopUpHandle : public ControlHandle {
public:
    [[nodiscard]] virtual std::optional<int> selectedIndex() const = 0;
    [[nodiscard]] virtual std::optional<std::string> selectedTitle() const = 0;
    virtual void selectIndex(int index) = 0;
    // Selects the first item of that title; false (and nothing selected) when there is none.
    virtual bool selectTitle(const std::string& title) = 0;
};

}  // namespace vesk
