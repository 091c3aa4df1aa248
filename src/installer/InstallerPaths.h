#pragma once

#include <optional>
#include <string>

namespace vesk {

// Where the installer reads and writes, all under the user's home folder.
struct InstallerPaths {
    std::string realHome;
    std::string saverDest;          // the installed saver bundle
    std::string storePath;          // the system wallpaper store
    std::string backupFolder;       // backups of every file the installer rewrites
    std::string xscreensaverPath;   // XScreenSaver's preferences file
    // The packaged saver XScreenSaver runs in place of the installed copy, when there is one.
    std::optional<std::string> packagedSaver;

    [[nodiscard]] static InstallerPaths underHome(const std::string& realHome);
    // The executable of the installed saver bundle.
    [[nodiscard]] std::string saverExecutable() const { return saverDest + "/Contents/Linux/vesk-saver"; }
    // What XScreenSaver's entry runs.
    [[nodiscard]] std::string xscreensaverProgram() const { return packagedSaver.value_or(saverExecutable()); }
};

}  // namespace vesk
