#include "platform/http/HttpDate.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

constexpr double sixNovember1994 = 784111777;  // 1994-11-06 08:49:37 UTC

TEST(HttpDate, ReadsTheThreeHttpForms)
{
    for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
             "Sun Nov  6 08:49:37 1994", "Sun Nov 6 08:49:37 1994"})
        EXPECT_EQ(parseHttpDate(text), sixNovember1994) << text;
}

TEST(HttpDate, RejectsWhatIsNoDate)
{
    for (const char* text : {"0", "-1", "", "soon", "1994"})
        EXPECT_FALSE(parseHttpDate(text)) << text;
}

}  // namespace
}  // namespace vesk
