// A wallpaper store on disk, rewritten by the installer in a home folder of its own. A first
// byte below 7 puts something else where the store is expected: a pipe, a link to an endless
// device, a folder, a link loop, a link to nothing, or a link to a regular file holding the
// rest of the input. A link to nothing is no store: nothing is set or written. Anything else
// but a regular file must fail at once, leaving it as it was and backing nothing up. A regular
// store either fails with the installer's error, left as it was, or reads back with the saver
// in every slot the rewrite set, its old bytes in the only backup.
#include "FileTargets.h"
#include "FuzzInput.h"
#include "ScratchFolder.h"
#include "installer/InstallerError.h"
#include "installer/InstallerPaths.h"
#include "installer/WallpaperStore.h"
#include "platform/files/Files.h"
#include "platform/plist/PropertyList.h"
#include "platform/runtime/ManualClock.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

vesk::Data contents(const std::string& path)
{
    vesk::Data bytes;
    if (vesk::Files::readRegular(path, vesk::PropertyList::maxBytes, bytes))
        __builtin_trap();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const bool chosen = size > 0 && data[0] < static_cast<std::uint8_t>(vesk::fuzz::Target::file);
    const auto target = chosen ? static_cast<vesk::fuzz::Target>(data[0]) : vesk::fuzz::Target::file;
    const vesk::Data bytes(data + (chosen ? 1 : 0), data + size);

    static const vesk::fuzz::ScratchFolder home;
    const auto paths = vesk::InstallerPaths::underHome(home.emptied());
    fs::create_directories(fs::path(paths.storePath).parent_path());
    const auto file = vesk::fuzz::place(target, paths.storePath, bytes);
    const std::string before = vesk::fuzz::identityOf(paths.storePath);

    const vesk::ManualClock clock;
    vesk::WallpaperStore store(paths, clock);
    if (!file) {
        const bool absent = target == vesk::fuzz::Target::danglingLink;
        try {
            if (store.rewriteWallpaperStore() != 0 || !absent)
                __builtin_trap();
        } catch (const vesk::InstallerError&) {
            if (absent)
                __builtin_trap();
        }
        if (vesk::fuzz::identityOf(paths.storePath) != before || fs::exists(paths.backupFolder) || store.veskSlotCount() != 0)
            __builtin_trap();
        return 0;
    }
    bool rewritten = false;
    try {
        const std::int64_t slots = store.rewriteWallpaperStore();
        if (store.veskSlotCount() != slots)
            __builtin_trap();
        rewritten = true;
    } catch (const vesk::InstallerError&) {
        if (vesk::fuzz::identityOf(paths.storePath) != before || contents(*file) != bytes)
            __builtin_trap();
    }
    const auto backups = vesk::fuzz::entriesIn(paths.backupFolder);
    if (backups.size() > 1 || (rewritten && backups.empty()) || (!backups.empty() && contents(backups[0]) != bytes))
        __builtin_trap();
    if (fs::is_symlink(paths.storePath) != (target == vesk::fuzz::Target::linkToFile))
        __builtin_trap();
    return 0;
}
