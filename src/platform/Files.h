#pragma once

#include "platform/SettingsValue.h"

#include <string>
#include <system_error>

namespace vesk {

// Whole-file reads and writes that report what went wrong.
namespace Files {

// Reads every byte of the file into `bytes`.
[[nodiscard]] std::error_code read(const std::string& path, Data& bytes);

// Writes `bytes` to a new file that only its owner may read (it keeps copies of the user's
// own files); fails with file_exists when something is already there, so nothing is ever
// overwritten.
[[nodiscard]] std::error_code writeNew(const std::string& path, const Data& bytes);

// Replaces the file's content as one step: the bytes go to a temporary file in the same folder,
// are flushed to disk and renamed over the old file, so a crash or a full disk leaves either the
// old or the new content, never a mix. A symbolic link is followed and its target replaced; the
// old file's permissions are kept.
[[nodiscard]] std::error_code writeAtomically(const std::string& path, const Data& bytes);

}  // namespace Files

}  // namespace vesk
