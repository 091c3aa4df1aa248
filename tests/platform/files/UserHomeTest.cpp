/*
 * Checks where realHome takes the user's folder from: HOME if it holds something, else the
 * password entry.
 */
#include "platform/files/UserHome.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace vesk {
namespace {

TEST(UserHomeTest, IsHomeWhenSet)
{
    const test::ScopedEnvironment home("HOME", "/tmp/someone else");

    EXPECT_EQ(realHome(), "/tmp/someone else");
}

TEST(UserHomeTest, IsThePasswordEntryWithoutHome)
{
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    // An empty HOME must count like a missing one, or paths built on it would start at the root.
    for (const auto& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        const test::ScopedEnvironment home("HOME", value);
        EXPECT_EQ(realHome(), entry->pw_dir);
    }
}

}  // namespace
}  // namespace vesk
