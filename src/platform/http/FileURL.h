#pragma once

#include <string>

namespace vesk {

// The file URL of an absolute path: each path segment percent-encoded by libcurl (UTF-8 bytes;
// everything but letters, digits and "-._~", so a space becomes %20), no trailing slash.
[[nodiscard]] std::string fileURL(const std::string& absolutePath);

}  // namespace vesk
