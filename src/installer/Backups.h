#pragma once

#include "platform/runtime/Clock.h"
#include "platform/settings/SettingsValue.h"

#include <string>

namespace vesk {

// Copies of files as they were before the installer rewrote them. Backups are never removed
// or overwritten.
namespace Backups {

// `now` in the ISO 8601 internet form in UTC, whole seconds: 2024-05-01T09:30:00Z.
[[nodiscard]] std::string timestamp(double secondsSince1970);

// Writes `bytes` to folder/<prefix><timestamp><extension>, creating the folder first; the backup
// appears under that name only whole. Should the name be taken, "-2", "-3", ... follows the
// time stamp. Returns the path written; throws InstallerError when the folder or the file
// cannot be written.
std::string write(
    const std::string& folder, const std::string& prefix, const std::string& extension, const Data& bytes, const Clock& clock);

}  // namespace Backups

}  // namespace vesk
