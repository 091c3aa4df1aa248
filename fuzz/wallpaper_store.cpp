// A wallpaper store on disk, rewritten by the installer in a home folder of its own. A first
// byte below 7 puts something else where the store is expected: a pipe, a link to an endless
// device, a folder, a link loop, a link to nothing, or a link to a regular file holding the
// rest of the input. A link to nothing is no store: nothing is set or written. Anything else
// but a regular file must fail at once, leaving it as it was and backing nothing up. A regular
// store either fails with the installer's error, left as it was, or reads back with the saver
// in every slot the rewrite set, its old bytes in the only backup.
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

enum class Target : std::uint8_t { fifo, linkToZero, linkToUrandom, folder, linkLoop, danglingLink, linkToFile, file };

// The file's own kind, number and a link's target, as lstat sees it: what a rewrite changes.
std::string identityOf(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return "nothing";
    std::error_code error;
    const auto target = S_ISLNK(status.st_mode) ? fs::read_symlink(path, error).string() : std::string();
    return std::to_string(status.st_mode) + " " + std::to_string(status.st_ino) + " " + target;
}

void write(const std::string& path, const vesk::Data& bytes)
{
    if (vesk::Files::writeAtomically(path, bytes))
        std::abort();
}

vesk::Data contents(const std::string& path)
{
    vesk::Data bytes;
    if (vesk::Files::readRegular(path, vesk::PropertyList::maxBytes, bytes))
        __builtin_trap();
    return bytes;
}

// Puts the target at `path`; the regular file it ends in, if any.
std::optional<std::string> place(Target target, const std::string& path, const vesk::Data& bytes)
{
    switch (target) {
    case Target::fifo:
        if (::mkfifo(path.c_str(), 0600) != 0)
            std::abort();
        return std::nullopt;
    case Target::linkToZero: fs::create_symlink("/dev/zero", path); return std::nullopt;
    case Target::linkToUrandom: fs::create_symlink("/dev/urandom", path); return std::nullopt;
    case Target::folder: fs::create_directory(path); return std::nullopt;
    case Target::linkLoop: fs::create_symlink(fs::path(path).filename(), path); return std::nullopt;
    case Target::danglingLink: fs::create_symlink("absent", path); return std::nullopt;
    case Target::linkToFile:
        write(path + "-target", bytes);
        fs::create_symlink(fs::path(path).filename().string() + "-target", path);
        return path + "-target";
    case Target::file: write(path, bytes); return path;
    }
    std::abort();
}

std::vector<std::string> backupsIn(const std::string& folder)
{
    std::vector<std::string> backups;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        backups.push_back(entry->path().string());
    return backups;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const bool chosen = size > 0 && data[0] < static_cast<std::uint8_t>(Target::file);
    const auto target = chosen ? static_cast<Target>(data[0]) : Target::file;
    const vesk::Data bytes(data + (chosen ? 1 : 0), data + size);

    static const vesk::fuzz::ScratchFolder home;
    const auto paths = vesk::InstallerPaths::underHome(home.emptied());
    fs::create_directories(fs::path(paths.storePath).parent_path());
    const auto file = place(target, paths.storePath, bytes);
    const std::string before = identityOf(paths.storePath);

    const vesk::ManualClock clock;
    vesk::WallpaperStore store(paths, clock);
    if (!file) {
        const bool absent = target == Target::danglingLink;
        try {
            if (store.rewriteWallpaperStore() != 0 || !absent)
                __builtin_trap();
        } catch (const vesk::InstallerError&) {
            if (absent)
                __builtin_trap();
        }
        if (identityOf(paths.storePath) != before || fs::exists(paths.backupFolder) || store.veskSlotCount() != 0)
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
        if (identityOf(paths.storePath) != before || contents(*file) != bytes)
            __builtin_trap();
    }
    const auto backups = backupsIn(paths.backupFolder);
    if (backups.size() > 1 || (rewritten && backups.empty()) || (!backups.empty() && contents(backups[0]) != bytes))
        __builtin_trap();
    if (fs::is_symlink(paths.storePath) != (target == Target::linkToFile))
        __builtin_trap();
    return 0;
}
