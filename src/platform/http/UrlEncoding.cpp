/*
 * Builds query URLs and file URLs from pieces escaped by libcurl. Query names and values are
 * escaped, but base and path are joined as given, so any encoding they need must be done
 * beforehand.
 */
#include "platform/http/UrlEncoding.h"

#include <curl/curl.h>

#include <memory>

namespace vesk::UrlEncoding {

namespace {

std::string escaped(const std::string& text)
{
    const std::unique_ptr<char, decltype(&curl_free)> result(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
    return result ? result.get() : std::string();
}

bool isValidURL(const std::string& url)
{
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    // With flags of 0 libcurl refuses text that has no scheme.
    return handle && curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
}

}  // namespace

std::optional<std::string> withQuery(const std::string& base, const std::string& path, const QueryItems& items)
{
    std::string url = base + path;
    // Items {"q", "a b"} and {"n", "1"} give "?q=a%20b&n=1"; without items no question mark is
    // added.
    for (std::size_t i = 0; i < items.size(); ++i)
        url += (i == 0 ? "?" : "&") + escaped(items[i].first) + "=" + escaped(items[i].second);
    if (!isValidURL(url))
        return std::nullopt;
    return url;
}

std::string fileURL(const std::string& absolutePath)
{
    std::string url = "file://";
    std::size_t start = 0;
    while (start < absolutePath.size()) {
        const std::size_t slash = absolutePath.find('/', start);
        const std::size_t end = slash == std::string::npos ? absolutePath.size() : slash;
        // Escaped piece by piece, because a slash inside the escaped text would become %2F.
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

}  // namespace vesk::UrlEncoding
