#include "platform/http/HttpDate.h"

#include <curl/curl.h>

namespace vesk {

std::optional<double> parseHttpDate(const std::string& text)
{
    const time_t seconds = curl_getdate(text.c_str(), nullptr);
    if (seconds == -1)
        return std::nullopt;
    return static_cast<double>(seconds);
}

}  // namespace vesk
