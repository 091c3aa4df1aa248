/*
 * Copies the slashes of a path as they are and encodes only the text between them, since the
 * encoder would turn a slash into %2F.
 */
#include "platform/http/FileURL.h"

#include "platform/http/PercentEncoded.h"

namespace vesk {

std::string fileURL(const std::string& absolutePath)
{
    std::string url = "file://";
    std::size_t start = 0;
    while (start < absolutePath.size()) {
        const std::size_t slash = absolutePath.find('/', start);
        const std::size_t end = slash == std::string::npos ? absolutePath.size() : slash;
        url += percentEncoded(absolutePath.substr(start, end - start)).value_or("");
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
