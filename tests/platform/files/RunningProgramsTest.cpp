#include "platform/files/RunningPrograms.h"

#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace vesk {
namespace {

bool listed(const std::string& name)
{
    const auto names = RunningPrograms::ofThisUser();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The kernel keeps only 15 characters of a command name; the list has the whole one.
TEST(RunningProgramsTest, NamesAProgramByItsWholeFileName)
{
    test::TemporaryFolder folder;
    const std::string name = "vesk-a-long-program-name";
    std::filesystem::create_symlink("/bin/sleep", folder.file(name));
    ASSERT_FALSE(listed(name));

    test::ChildProcess program({folder.file(name), "30"});

    EXPECT_TRUE(listed(name));
    program.terminate();
    EXPECT_FALSE(listed(name));
}

}  // namespace
}  // namespace vesk
