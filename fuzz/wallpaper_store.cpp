// A wallpaper store on disk, rewritten by the installer in a home folder of its own. A rewrite
// either fails with the installer's error or leaves a store that reads back with the saver in
// every slot it set.
#include "FuzzInput.h"
#include "ScratchFolder.h"
#include "installer/InstallerError.h"
#include "installer/InstallerPaths.h"
#include "installer/WallpaperStore.h"
#include "platform/files/Files.h"
#include "platform/runtime/ManualClock.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const vesk::fuzz::ScratchFolder home;
    const auto paths = vesk::InstallerPaths::underHome(home.emptied());
    std::filesystem::create_directories(std::filesystem::path(paths.storePath).parent_path());
    if (vesk::Files::writeAtomically(paths.storePath, vesk::Data(data, data + size)))
        std::abort();

    const vesk::ManualClock clock;
    vesk::WallpaperStore store(paths, clock);
    try {
        const std::int64_t slots = store.rewriteWallpaperStore();
        if (store.veskSlotCount() != slots)
            __builtin_trap();
    } catch (const vesk::InstallerError&) {
    }
    return 0;
}
