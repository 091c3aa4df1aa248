#pragma once

#include "installer/InstallerPaths.h"
#include "installer/SystemTools.h"
#include "installer/WallpaperStore.h"
#include "platform/runtime/Clock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vesk {

// Installs the saver and selects it everywhere a screen saver is chosen. Every step throws
// InstallerError on a failure that ends the installation.
class Installer {
public:
    // `saverResource` is the vesk.saver bundle among the installer's resources, if it has one.
    Installer(InstallerPaths paths, std::optional<std::string> saverResource, SystemTools& tools, const Clock& clock);

    [[nodiscard]] const InstallerPaths& paths() const { return m_paths; }

    // Installs, selects, rewrites the wallpaper store, restarts its agent and, when fewer slots
    // point to the saver afterwards than were written, rewrites once more. Returns the slots set.
    std::int64_t applyEverything();

    // Copies the saver bundle to its destination, replacing an earlier copy in one step: the
    // destination holds the old or the whole new bundle, also while other installers run.
    void installSaver();
    // Records the saver in the classic per-host screen-saver preference; never fails.
    void selectLegacyModule();
    // Makes the installed saver the one program XScreenSaver runs; the old preferences file is
    // kept in the backup folder. A preferences link that points to nothing is an error, and so
    // is anything but a regular file of at most XScreenSaverPreferences::maxBytes: either is
    // left as it is, with no backup.
    void selectInXScreenSaver();

    // What XScreenSaver's entry runs: the packaged saver, else a link to the installed one on a
    // path without spaces, else the installed one itself.
    [[nodiscard]] std::string xscreensaverProgram();

private:
    void restartWallpaperAgent();

    InstallerPaths m_paths;
    std::optional<std::string> m_saverResource;
    SystemTools& m_tools;
    const Clock& m_clock;
    WallpaperStore m_store;
};

}  // namespace vesk
