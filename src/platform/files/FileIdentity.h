#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vesk {

// Which file a path names now, as stat sees it through links: another file renamed over the
// path, or the file removed, changes it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity&) const = default;

    // None when nothing is there.
    [[nodiscard]] static std::optional<FileIdentity> of(const std::string& path);
};

}  // namespace vesk
