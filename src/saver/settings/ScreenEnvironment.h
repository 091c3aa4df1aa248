#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vesk {

// What a view knows of the screens: the screen of its window, and every screen with the
// primary display first.
class ScreenEnvironment {
public:
    virtual ~ScreenEnvironment() = default;
    [[nodiscard]] virtual std::optional<std::string> windowScreen() const = 0;
    [[nodiscard]] virtual std::vector<std::string> screens() const = 0;
};

}  // namespace vesk
