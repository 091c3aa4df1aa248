#pragma once

#include <optional>
#include <string>

namespace vesk {

// An installer that runs from an installed package, PREFIX/lib/vesk/vesk-installer.app beside
// PREFIX/bin/vesk-saver, has XScreenSaver run that link by its absolute path, so that an upgrade
// of the package reaches the running saver (XScreenSaver's PATH may not hold the prefix); the
// autostart entry of vesk-idle runs PREFIX/bin/vesk-idle for the same reason.
class PackagedSaver {
public:
    // PREFIX/bin/vesk-saver for an installer bundle at PREFIX/lib/vesk/vesk-installer.app when
    // that program exists; nothing for a bundle anywhere else (a build tree).
    [[nodiscard]] static std::optional<std::string> besideInstaller(const std::string& installerBundle);
    // PREFIX/bin/vesk-idle in the same layout, when that program exists.
    [[nodiscard]] static std::optional<std::string> idleBesideInstaller(const std::string& installerBundle);
};

}  // namespace vesk
