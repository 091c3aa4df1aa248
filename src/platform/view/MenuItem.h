#pragma once

#include <functional>
#include <string>

namespace vesk {

// One entry of a context menu; an item without title and action is a separator.
struct MenuItem {
    std::string title;
    std::function<void()> action;

    [[nodiscard]] bool isSeparator() const { return title.empty() && !action; }
};

}  // namespace vesk
