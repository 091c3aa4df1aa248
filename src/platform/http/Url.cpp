#include "platform/http/Url.h"

#include "platform/values/UniqueHandle.h"
#include "platform/http/PercentEncoded.h"

#include <curl/curl.h>

namespace vesk {

namespace {

using CurlUrlHandle = UniqueHandle<CURLU, curl_url_cleanup>;

std::optional<std::string> part(CURLU* handle, CURLUPart which)
{
    char* raw = nullptr;
    if (curl_url_get(handle, which, &raw, 0) != CURLUE_OK)
        return std::nullopt;
    const UniqueHandle<char, curl_free> text(raw);
    return std::string(text.get());
}

// A fresh handle for every parse: a reused one would resolve relative text against the last URL.
CurlUrlHandle parsedHandle(const std::string& text)
{
    CurlUrlHandle handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return nullptr;
    return handle;
}

}  // namespace

std::optional<Url> Url::parse(const std::string& text)
{
    const CurlUrlHandle handle = parsedHandle(text);
    if (!handle)
        return std::nullopt;
    const auto scheme = part(handle.get(), CURLUPART_SCHEME);
    if (!scheme)
        return std::nullopt;
    const bool hasUserInfo
        = part(handle.get(), CURLUPART_USER) || part(handle.get(), CURLUPART_PASSWORD) || part(handle.get(), CURLUPART_OPTIONS);
    return Url(text, *scheme, part(handle.get(), CURLUPART_HOST).value_or(""), hasUserInfo);
}

std::optional<Url> Url::withQuery(const std::string& text, const UrlQuery& query)
{
    const auto base = parse(text);
    if (!base)
        return std::nullopt;
    // libcurl escapes each member; the URL parser's own query setter would turn the escapes
    // into lower case, and the services are sent the upper-case form RFC 3986 recommends.
    std::string encoded;
    for (const auto& [name, value] : query) {
        const auto encodedName = percentEncoded(name);
        const auto encodedValue = percentEncoded(value);
        if (!encodedName || !encodedValue)
            return std::nullopt;
        encoded += (encoded.empty() ? "" : "&") + *encodedName + "=" + *encodedValue;
    }
    return parse(base->text() + "?" + encoded);
}

}  // namespace vesk
