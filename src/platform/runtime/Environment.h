#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vesk {

// The process's environment variable `name`, none when it is not set.
[[nodiscard]] inline std::optional<std::string> environmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace vesk
