/*
 * Identifies the file behind a path by its device and inode numbers together.
 */
#include "platform/files/FileIdentity.h"

#include <sys/stat.h>

namespace vesk {

std::optional<FileIdentity> FileIdentity::of(const std::string& path)
{
    struct stat status {};
    // Any stat failure ends here, including a folder that may not be searched.
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace vesk
