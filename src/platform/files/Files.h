#pragma once

#include "platform/files/FileError.h"
#include "platform/values/Data.h"

#include <cstddef>
#include <string>
#include <system_error>

namespace vesk {

// Whole-file reads, and writes that leave a file whole or not at all and report what went wrong.
// Every write goes through a temporary beside its target, named ".<name>.vesk-partial-<pid>-XXXXXX";
// each write first removes the temporaries in its folder whose process is gone (a run that was
// killed), never those of a running process nor any other file.
namespace Files {

// Reads the regular file at `path` (a symbolic link is followed) into `bytes`. Anything else,
// a pipe, a device, a socket or a folder, fails with FileError::notARegularFile without being
// read or waited for; a file of more than `limit` bytes fails with file_too_large, also when
// its size said less (as files under /proc do). On a failure `bytes` is left empty.
[[nodiscard]] std::error_code readRegular(const std::string& path, std::size_t limit, Data& bytes);

// Writes `bytes` to a new file that only its owner may read (it keeps copies of the user's
// own files). The bytes are flushed to a temporary first and appear under `path` only whole;
// fails with file_exists when something is already there, so nothing is ever overwritten.
[[nodiscard]] std::error_code writeNew(const std::string& path, const Data& bytes);

// Replaces the file's content as one step: the bytes go to a temporary file in the same folder,
// are flushed to disk and renamed over the old file, so a crash or a full disk leaves either the
// old or the new content, never a mix. A symbolic link is followed and its target replaced; the
// old file's permissions are kept.
[[nodiscard]] std::error_code writeAtomically(const std::string& path, const Data& bytes);

// Replaces whatever is at `destination` with a copy of the folder `source`: the copy is made
// under a temporary name beside it and swapped in, so `destination` holds either the old or the
// whole new copy, and several processes replacing it at once never trip over each other's files.
[[nodiscard]] std::error_code replaceWithCopy(const std::string& source, const std::string& destination);

// Writes `bytes` into what is at `path` as it stands, without a temporary: for a device or a
// pipe, which must not be replaced by a file. Fails when nothing is there.
[[nodiscard]] std::error_code writeInPlace(const std::string& path, const Data& bytes);

// Makes `link` a symbolic link to `target` as one step, replacing a file or link already there
// (never a folder).
[[nodiscard]] std::error_code replaceWithLink(const std::string& target, const std::string& link);

}  // namespace Files

}  // namespace vesk
