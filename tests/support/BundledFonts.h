#pragma once

#include <filesystem>
#include <string>

namespace vesk::test {

// The saver bundle's resource folder as this build made it.
inline std::string builtSaverResources()
{
    return std::string(VESK_BINARY_DIR) + "/vesk.saver/Contents/Resources";
}

// Whether the build converted any of the saver's own fonts (it does not without node_modules).
inline bool bundledFontsWereBuilt()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(builtSaverResources() + "/Fonts", error)) {
        if (entry.path().extension() == ".ttf")
            return true;
    }
    return false;
}

inline constexpr const char* noBundledFontsMessage
    = "the build has no bundled fonts (node_modules is missing: run scripts/setup, which runs npm ci)";

}  // namespace vesk::test
