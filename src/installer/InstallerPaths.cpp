#include "installer/InstallerPaths.h"

namespace vesk {

InstallerPaths InstallerPaths::underHome(const std::string& realHome)
{
    return {
        .realHome = realHome,
        .saverDest = realHome + "/Library/Screen Savers/vesk.saver",
        .storePath = realHome + "/Library/Application Support/com.apple.wallpaper/Store/Index.plist",
        .backupFolder = realHome + "/Library/Application Support/vesk",
        .xscreensaverPath = realHome + "/.xscreensaver",
        .packagedSaver = std::nullopt,
    };
}

}  // namespace vesk
