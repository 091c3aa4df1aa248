/*
 * Exercises parsing of absolute URLs and the building of URLs with a query. Both return something
 * optional, so each successful case asserts that there is a value before reading its parts.
 * Accepted text comes back character for character, with no change of case.
 */
#include "platform/http/Url.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(Url, ParseKeepsTheTextAndReadsSchemeAndHost)
{
    const auto url = Url::parse("https://API.Weather.gov:8443/gridpoints/OKX/33,35/forecast/hourly");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->text(), "https://API.Weather.gov:8443/gridpoints/OKX/33,35/forecast/hourly");
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "API.Weather.gov");
}

TEST(Url, ParseRejectsWhatIsNotAnAbsoluteUrl)
{
    // The last two have a scheme and a host but still fail: one holds a raw space, the other a
    // port above 65535.
    for (const char* text : {"", "not a url", "/gridpoints/OKX", "https://host/a b", "https://host:99999/"})
        EXPECT_FALSE(Url::parse(text)) << text;
}

TEST(Url, TellsWhetherTheTextCarriesUserInformation)
{
    // Only an @ before the first slash of the path marks user information, and it does so even
    // when the name or everything before it is empty. An @ in the path or query does not count.
    const std::pair<const char*, bool> rows[] = {
        {"https://api.weather.gov/gridpoints/OKX/33,35/forecast/hourly", false},
        {"https://user@api.weather.gov/gridpoints/OKX", true},
        {"https://user:pw@api.weather.gov/gridpoints/OKX", true},
        {"https://:pw@api.weather.gov/", true},
        {"https://@api.weather.gov/", true},
        {"https://api.weather.gov/a@b", false},
        {"https://api.weather.gov/?from=a@b", false},
    };
    for (const auto& [text, hasUserInfo] : rows) {
        const auto url = Url::parse(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->hasUserInfo(), hasUserInfo) << text;
        // The host must come out without the user part.
        EXPECT_EQ(url->host(), "api.weather.gov") << text;
    }
}

TEST(Url, ParsesTwoTextsIndependently)
{
    ASSERT_TRUE(Url::parse("https://first.example/a"));
    EXPECT_FALSE(Url::parse("/relative"));
}

TEST(Url, WithQueryPercentEncodesNamesAndValuesInOrder)
{
    const auto url = Url::withQuery("https://127.0.0.1:4443/search", {{"q", "São Paulo"}, {"format", "jsonv2"}, {"limit", "1"}});
    ASSERT_TRUE(url);
    EXPECT_EQ(url->text(), "https://127.0.0.1:4443/search?q=S%C3%A3o%20Paulo&format=jsonv2&limit=1");

    const auto reserved = Url::withQuery("https://h.example/s", {{"q", "a&b=c+d/e?"}});
    ASSERT_TRUE(reserved);
    EXPECT_EQ(reserved->text(), "https://h.example/s?q=a%26b%3Dc%2Bd%2Fe%3F");
}

TEST(Url, WithQueryNeedsAnAbsoluteBase)
{
    EXPECT_FALSE(Url::withQuery("nominatim/search", {{"q", "Oslo"}}));
}

}  // namespace
}  // namespace vesk
