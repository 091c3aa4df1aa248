#pragma once

#include "installer/InstallerPaths.h"
#include "platform/runtime/Clock.h"
#include "platform/plist/PropertyList.h"

#include <cstdint>

namespace vesk {

// The system wallpaper store: one "Idle" node per slot (the system default, each space's
// default, each display of each space), which the installer points at the installed saver.
class WallpaperStore {
public:
    WallpaperStore(InstallerPaths paths, const Clock& clock)
        : m_paths(std::move(paths))
        , m_clock(clock)
    {}

    // Backs the store up, puts the saver's node into every existing slot and writes the store
    // back in binary form. Returns the number of slots set; 0, touching nothing, when there is
    // no store. Throws InstallerError, leaving the store as it was, when the store cannot be
    // parsed safely or its binary form would not read back as the tree meant to be written;
    // one that cannot be read (not a regular file, a link loop, too large) is not backed up either.
    std::int64_t rewriteWallpaperStore();

    // How many slots of the store on disk point to the saver; 0 when it cannot be read.
    [[nodiscard]] std::int64_t veskSlotCount() const;

    // A fresh idle node choosing the installed saver, dated now.
    [[nodiscard]] PropertyList veskIdleNode() const;

    // Whether an idle node chooses a saver whose bundle path contains "vesk.saver".
    [[nodiscard]] static bool isVesk(PlistNode node);

private:
    InstallerPaths m_paths;
    const Clock& m_clock;
};

}  // namespace vesk
