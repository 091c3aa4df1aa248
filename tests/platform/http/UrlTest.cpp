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
    for (const char* text : {"", "not a url", "/gridpoints/OKX", "https://host/a b", "https://host:99999/"})
        EXPECT_FALSE(Url::parse(text)) << text;
}

TEST(Url, ParsesTwoTextsIndependently)
{
    ASSERT_TRUE(Url::parse("https://first.example/a"));
    EXPECT_FALSE(Url::parse("/relative"));
}

TEST(Url, WithQueryPercentEncodesNamesAndValuesInOrder)
{
    const auto url = Url::withQuery("https://127.0.0.1:4443/search",
        {{"q", "São Paulo"}, {"format", "jsonv2"}, {"limit", "1"}});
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
