/*
 * Works out the installer's paths from the home folder and the XDG folders as plain text, without
 * looking at the disk. underHome() leaves both packaged programs unset, so a caller that has them
 * must fill them in.
 */
#include "installer/InstallerPaths.h"

namespace vesk {

namespace {

std::string absoluteOr(const std::optional<std::string>& folder, const std::string& fallback)
{
    // An unset, empty or relative folder gives the fallback: "data" does, "/data" does not.
    return folder && folder->starts_with('/') ? *folder : fallback;
}

std::vector<std::string> autostartFoldersIn(const std::optional<std::string>& configDirs)
{
    std::vector<std::string> folders;
    const std::string list = configDirs.value_or("");
    std::size_t start = 0;
    // For "/a:b", 4 characters long, start is 0, then 3, then 5, which ends the loop. "b" is
    // relative and skipped, so the result is "/a/autostart" alone.
    while (start <= list.size()) {
        const auto end = std::min(list.find(':', start), list.size());
        const std::string folder = list.substr(start, end - start);
        if (folder.starts_with('/'))
            folders.push_back(folder + "/autostart");
        start = end + 1;
    }
    if (folders.empty())
        folders.push_back("/etc/xdg/autostart");
    return folders;
}

}  // namespace

InstallerPaths InstallerPaths::underHome(const std::string& realHome, const XdgFolders& xdg)
{
    return {
        .realHome = realHome,
        .saverDest = realHome + "/Library/Screen Savers/vesk.saver",
        .storePath = realHome + "/Library/Application Support/com.apple.wallpaper/Store/Index.plist",
        .backupFolder = realHome + "/Library/Application Support/vesk",
        .xscreensaverPath = realHome + "/.xscreensaver",
        .saverLink = absoluteOr(xdg.dataHome, realHome + "/.local/share") + "/vesk/vesk-saver",
        .autostartFolder = absoluteOr(xdg.configHome, realHome + "/.config") + "/autostart",
        .systemAutostartFolders = autostartFoldersIn(xdg.configDirs),
        .packagedSaver = std::nullopt,
        .packagedIdle = std::nullopt,
    };
}

}  // namespace vesk
