#include "platform/http/FileURL.h"

#include <curl/curl.h>

#include <memory>

namespace vesk {

namespace {

std::string escaped(const std::string& segment)
{
    const std::unique_ptr<char, decltype(&curl_free)> result(
        curl_easy_escape(nullptr, segment.data(), static_cast<int>(segment.size())), &curl_free);
    return result ? result.get() : std::string();
}

}  // namespace

std::string fileURL(const std::string& absolutePath)
{
    std::string url = "file://";
    std::size_t start = 0;
    while (start < absolutePath.size()) {
        const std::size_t slash = absolutePath.find('/', start);
        const std::size_t end = slash == std::string::npos ? absolutePath.size() : slash;
        url += escaped(absolutePath.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        url += '/';
        start = slash + 1;
    }
    while (url.size() > 8 && url.back() == '/')
        url.pop_back();
    return url;
}

}  // namespace vesk
