/*
 * Writes bytes to a new file named after the current UTC second, trying numbered names until one
 * is free.
 */
#include "installer/Backups.h"

#include "installer/InstallerError.h"
#include "platform/files/Files.h"
#include "platform/runtime/Translation.h"

#include <cmath>
#include <ctime>
#include <filesystem>

namespace vesk::Backups {

std::string timestamp(double secondsSince1970)
{
    // Rounds down before 1970 too: -0.5 becomes -1, where the cast alone would give 0.
    const auto seconds = static_cast<std::time_t>(std::floor(secondsSince1970));
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string write(
    const std::string& folder, const std::string& prefix, const std::string& extension, const Data& bytes, const Clock& clock)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw InstallerError(
            trFormat("Couldn't create the backup folder {folder}: {reason}.", {{"folder", folder}, {"reason", error.message()}}));
    const std::string stem = folder + "/" + prefix + timestamp(clock.now());
    // The clock was read once, so each attempt shares the stem: a second backup within the same
    // second ends in "-2" before the extension.
    for (int attempt = 1;; ++attempt) {
        const std::string path = stem + (attempt == 1 ? "" : "-" + std::to_string(attempt)) + extension;
        error = Files::writeNew(path, bytes);
        if (!error)
            return path;
        // Only a taken name leads to another attempt; on a lasting error such as a full disk the
        // loop would never end.
        if (error != std::errc::file_exists)
            throw InstallerError(
                trFormat("Couldn't write the backup {file}: {reason}.", {{"file", path}, {"reason", error.message()}}));
    }
}

}  // namespace vesk::Backups
