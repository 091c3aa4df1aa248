/*
 * Exercises the building of request URLs from a base, a path and query items, and of file URLs
 * from paths. The expected strings fix both the order of the items and their percent-encoding.
 */
#include "platform/http/UrlEncoding.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(UrlEncodingTest, QueryItemsAreEncodedInOrder)
{
    EXPECT_EQ(UrlEncoding::withQuery("https://nominatim.test", "/search", { { "q", "São Paulo" }, { "format", "jsonv2" }, { "limit", "1" } }),
        "https://nominatim.test/search?q=S%C3%A3o%20Paulo&format=jsonv2&limit=1");
    // A bare & or = would split the value into further items, and many servers read + as a space.
    EXPECT_EQ(UrlEncoding::withQuery("https://127.0.0.1:8443", "/search", { { "q", "a&b=c+d" } }),
        "https://127.0.0.1:8443/search?q=a%26b%3Dc%2Bd");
}

TEST(UrlEncodingTest, AnInvalidBaseGivesNoURL)
{
    EXPECT_EQ(UrlEncoding::withQuery("not a url", "/search", { { "q", "x" } }), std::nullopt);
}

TEST(UrlEncodingTest, FileURLsEncodeEachSegmentAndEndWithoutSlash)
{
    EXPECT_EQ(UrlEncoding::fileURL("/Users/ann/Library/Screen Savers/vesk.saver"), "file:///Users/ann/Library/Screen%20Savers/vesk.saver");
    EXPECT_EQ(UrlEncoding::fileURL("/home/zoë/a#b/"), "file:///home/zo%C3%AB/a%23b");
}

}  // namespace
}  // namespace vesk
