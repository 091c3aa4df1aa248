// An NWS points answer, as the weather fetch decodes it and follows its link. The decoder reads
// exactly properties.forecastHourly, text or absent, and rejects the answer otherwise; a link the
// fetch follows is https to the host it was asked for, without credentials, and printable ASCII
// without spaces, so that it is requested as the very text that was checked.
#include "FuzzInput.h"
#include "platform/http/Url.h"
#include "saver/weather/NWSPoints.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace {

// The answer as the decoder's contract reads it, apart from the decoder: none when it must be
// rejected, else the link if there is one.
std::optional<std::optional<std::string>> contractReading(std::string_view body)
{
    const auto root = nlohmann::json::parse(body, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    const auto properties = root.find("properties");
    if (properties == root.end() || !properties->is_object())
        return std::nullopt;
    const auto link = properties->find("forecastHourly");
    if (link == properties->end() || link->is_null())
        return std::optional<std::string>();
    if (!link->is_string())
        return std::nullopt;
    return std::optional(link->get<std::string>());
}

void checkFollowedLink(const vesk::NWSPoints& points, const std::string& host)
{
    const auto url = points.hourlyForecastOn(host);
    if (!url)
        return;
    if (url->text() != points.forecastHourly || url->scheme() != "https" || url->host() != host || url->hasUserInfo())
        __builtin_trap();
    // The HTTP client hands libcurl the URL as a C string: a NUL would cut what is requested.
    for (const char c : url->text()) {
        if (c <= 0x20 || c >= 0x7F)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto body = vesk::fuzz::textOf(data, size);
    const auto points = vesk::NWSPoints::decode(body);
    const auto expected = contractReading(body);
    if (points.has_value() != expected.has_value() || (points && points->forecastHourly != *expected))
        __builtin_trap();
    if (!points || !points->forecastHourly)
        return 0;
    // The service's host, and the link's own so that links which are followed get checked too.
    checkFollowedLink(*points, "api.weather.gov");
    if (const auto link = vesk::Url::parse(*points->forecastHourly))
        checkFollowedLink(*points, link->host());
    return 0;
}
