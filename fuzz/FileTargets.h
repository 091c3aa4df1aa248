#pragma once

#include "platform/files/Files.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace vesk::fuzz {

// What the harnesses put where the installer reads a file: files that are not files, and the
// regular file itself.
enum class Target : std::uint8_t { fifo, linkToZero, linkToUrandom, folder, linkLoop, danglingLink, linkToFile, file };

// The file's own kind, number and a link's target, as lstat sees it: what a rewrite changes.
inline std::string identityOf(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return "nothing";
    std::error_code error;
    const auto target = S_ISLNK(status.st_mode) ? std::filesystem::read_symlink(path, error).string() : std::string();
    return std::to_string(status.st_mode) + " " + std::to_string(status.st_ino) + " " + target;
}

inline void writeWhole(const std::string& path, const Data& bytes)
{
    if (Files::writeAtomically(path, bytes))
        std::abort();
}

// Puts the target at `path`; the regular file it ends in, if any.
inline std::optional<std::string> place(Target target, const std::string& path, const Data& bytes)
{
    namespace fs = std::filesystem;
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
        writeWhole(path + "-target", bytes);
        fs::create_symlink(fs::path(path).filename().string() + "-target", path);
        return path + "-target";
    case Target::file: writeWhole(path, bytes); return path;
    }
    std::abort();
}

inline std::vector<std::string> entriesIn(const std::string& folder)
{
    std::vector<std::string> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        entries.push_back(entry->path().string());
    return entries;
}

}  // namespace vesk::fuzz
