#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vesk {

// The XDG base folders the user set ($XDG_DATA_HOME, $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS);
// relative ones count as unset, as the XDG rules say.
struct XdgFolders {
    std::optional<std::string> dataHome;
    std::optional<std::string> configHome;
    std::optional<std::string> configDirs;  // folders separated by ':'
};

// Where the installer reads and writes, all under the user's home folder.
struct InstallerPaths {
    std::string realHome;
    std::string saverDest;         // the installed saver bundle
    std::string storePath;         // the system wallpaper store
    std::string backupFolder;      // backups of every file the installer rewrites
    std::string xscreensaverPath;  // XScreenSaver's preferences file
    // A link to the installed saver's executable on a path without spaces, which XScreenSaver
    // can run as it stands.
    std::string saverLink;
    std::string autostartFolder;                      // the user's programs started at login
    std::vector<std::string> systemAutostartFolders;  // the system's, which the user's override
    // The packaged saver XScreenSaver runs in place of the installed copy, when there is one.
    std::optional<std::string> packagedSaver;
    // The packaged vesk-idle the autostart entry runs in place of the installed copy's.
    std::optional<std::string> packagedIdle;

    [[nodiscard]] static InstallerPaths underHome(const std::string& realHome, const XdgFolders& xdg = {});
    // The executable of the installed saver bundle.
    [[nodiscard]] std::string saverExecutable() const { return saverDest + "/Contents/Linux/vesk-saver"; }
    // vesk-idle in the installed saver bundle, beside the saver it starts.
    [[nodiscard]] std::string idleExecutable() const { return saverDest + "/Contents/Linux/vesk-idle"; }
};

}  // namespace vesk
