#pragma once

#include "platform/values/Color.h"

#include <string>
#include <vector>

namespace vesk {

// A named pair of colours; choosing one seeds the bgColor and fontColor settings.
struct Theme {
    std::string name;
    Color bgColor;
    Color fontColor;
};

// Every theme, in menu order; built once.
[[nodiscard]] const std::vector<Theme>& allThemes();

}  // namespace vesk
