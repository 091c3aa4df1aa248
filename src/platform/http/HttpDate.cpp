#include "platform/http/HttpDate.h"

#include <curl/curl.h>

#include <regex>

namespace vesk {
namespace {

// curl_getdate reads far more than HTTP dates (no weekday, numeric zones, no zone at all), so
// the text must first have one of the three forms HTTP allows.
bool hasHttpDateForm(const std::string& text)
{
    static const std::string shortDay = "(Mon|Tue|Wed|Thu|Fri|Sat|Sun)";
    static const std::string longDay = "(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday)";
    static const std::string month = "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)";
    static const std::string time = "[0-9]{2}:[0-9]{2}:[0-9]{2}";
    static const std::regex preferred("^" + shortDay + ", [0-9]{2} " + month + " [0-9]{4} " + time + " GMT$", std::regex::icase);
    static const std::regex obsolete("^" + longDay + ", [0-9]{2}-" + month + "-[0-9]{2} " + time + " GMT$", std::regex::icase);
    static const std::regex ansiC("^" + shortDay + " " + month + " {1,2}[0-9]{1,2} " + time + " [0-9]{4}$", std::regex::icase);
    return std::regex_match(text, preferred) || std::regex_match(text, obsolete) || std::regex_match(text, ansiC);
}

}  // namespace

std::optional<double> parseHttpDate(const std::string& text)
{
    if (!hasHttpDateForm(text))
        return std::nullopt;
    const time_t seconds = curl_getdate(text.c_str(), nullptr);
    if (seconds == -1)
        return std::nullopt;
    return static_cast<double>(seconds);
}

}  // namespace vesk
