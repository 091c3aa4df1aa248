#include "platform/http/HttpDate.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

constexpr double sixNovember1994 = 784111777;  // 1994-11-06 08:49:37 UTC

TEST(HttpDate, ReadsTheThreeHttpForms)
{
    for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994",
             "Sun Nov 6 08:49:37 1994"})
        EXPECT_EQ(parseHttpDate(text), sixNovember1994) << text;
}

TEST(HttpDate, RejectsWhatIsNoDate)
{
    for (const char* text : {"0", "-1", "", "soon", "1994"})
        EXPECT_FALSE(parseHttpDate(text)) << text;
}

TEST(HttpDate, RejectsDatesInOtherForms)
{
    for (const char* text : {"05 Jan 2027 01:00:00 GMT",  // no weekday
             "Sun, 06 Nov 1994 08:49:37",                 // the preferred form without its zone
             "Sun, 06 Nov 1994 08:49:37 +0200",           // a numeric zone
             "Sun, 06 Nov 1994 08:49:37 PST",             // another zone
             "Sunday, 06-Nov-94 08:49:37 -0500",
             "Sun Nov  6 08:49:37 1994 GMT",  // the ANSI C form has no zone
             "1994-11-06T08:49:37Z", " Sun, 06 Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 GMT\n"})
        EXPECT_FALSE(parseHttpDate(text)) << text;
}

}  // namespace
}  // namespace vesk
