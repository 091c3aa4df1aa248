#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

// URLs built with libcurl's percent-encoding (UTF-8 bytes; everything but letters, digits and
// "-._~" is encoded, so a space becomes %20).
namespace UrlEncoding {

using QueryItems = std::vector<std::pair<std::string, std::string>>;

// `base` + `path` + "?" + the items as name=value pairs joined with "&", in the given order;
// none when the result is not a valid URL.
[[nodiscard]] std::optional<std::string> withQuery(const std::string& base, const std::string& path, const QueryItems& items);

// The file URL of an absolute path, each path segment percent-encoded, without a trailing slash.
[[nodiscard]] std::string fileURL(const std::string& absolutePath);

}  // namespace UrlEncoding

}  // namespace vesk
