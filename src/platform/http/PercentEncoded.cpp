/*
 * Wraps libcurl's escaper, whose buffer must be released with curl_free; the handle does so after
 * the text is copied out.
 */
#include "platform/http/PercentEncoded.h"

#include "platform/values/UniqueHandle.h"

#include <curl/curl.h>

namespace vesk {

std::optional<std::string> percentEncoded(const std::string& text)
{
    const UniqueHandle<char, curl_free> encoded(curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())));
    if (!encoded)
        return std::nullopt;
    return std::string(encoded.get());
}

}  // namespace vesk
