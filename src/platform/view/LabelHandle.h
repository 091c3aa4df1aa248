#pragma once

#include <string>

namespace vesk {

// A line of text that the window changes: the status line under the city field.
class LabelHandle {
public:
    virtual ~LabelHandle() = default;

    [[nodiscard]] virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

}  // namespace vesk
