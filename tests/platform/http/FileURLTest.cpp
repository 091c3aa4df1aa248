/*
 * Checks how a file path becomes a file URL: separators stay, other reserved or non-ASCII
 * characters are percent-encoded, and a trailing slash is dropped.
 */
#include "platform/http/FileURL.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(FileURLTest, EncodesEachSegmentAndEndsWithoutSlash)
{
    EXPECT_EQ(fileURL("/Users/ann/Library/Screen Savers/vesk.saver"), "file:///Users/ann/Library/Screen%20Savers/vesk.saver");
    EXPECT_EQ(fileURL("/home/zoë/a#b?/"), "file:///home/zo%C3%AB/a%23b%3F");
    // The root keeps its slash, because that slash is the whole path.
    EXPECT_EQ(fileURL("/"), "file:///");
}

}  // namespace
}  // namespace vesk
