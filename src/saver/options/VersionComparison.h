#pragma once

#include <string_view>

namespace vesk {

// Whether version `a` is newer than `b`: dot-separated fields compared as integers, a missing
// field counting as 0, a field that is no whole integer as 0, empty fields dropped.
[[nodiscard]] bool isVersionNewerThan(std::string_view a, std::string_view b);

}  // namespace vesk
