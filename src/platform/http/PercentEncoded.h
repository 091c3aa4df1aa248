#pragma once

#include <optional>
#include <string>

namespace vesk {

// `text` percent-encoded by libcurl: UTF-8 bytes, everything but letters, digits and "-._~"
// as %XX in upper case. None when libcurl cannot allocate the result.
[[nodiscard]] std::optional<std::string> percentEncoded(const std::string& text);

}  // namespace vesk
