#pragma once

#include <string>

namespace vesk {

// A push button whose title and visibility change: the update notice.
class ButtonHandle {
public:
    virtual ~ButtonHandle() = default;

    [[nodiscard]] virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    [[nodiscard]] virtual bool isHidden() const = 0;
    virtual void setHidden(bool hidden) = 0;
};

}  // namespace vesk
