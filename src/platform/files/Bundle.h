#pragma once

#include <optional>
#include <string>

namespace vesk {

// A folder NAME.EXT/Contents/ with Info.plist, Resources/ and the executable in Linux/.
class Bundle {
public:
    explicit Bundle(std::string path)
        : m_path(std::move(path))
    {}

    // The bundle that holds the running executable, if it lives in one.
    [[nodiscard]] static std::optional<Bundle> ofRunningExecutable();

    [[nodiscard]] const std::string& path() const { return m_path; }
    [[nodiscard]] std::string resourcePath() const { return m_path + "/Contents/Resources"; }
    [[nodiscard]] std::string infoPlistPath() const { return m_path + "/Contents/Info.plist"; }
    // A text entry of Info.plist (CFBundleIdentifier, CFBundleShortVersionString, ...).
    [[nodiscard]] std::optional<std::string> infoString(const std::string& key) const;
    [[nodiscard]] std::optional<std::string> identifier() const { return infoString("CFBundleIdentifier"); }

private:
    std::string m_path;
};

}  // namespace vesk
