#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vesk {
namespace {

const std::string packaging = std::string(VESK_SOURCE_DIR) + "/packaging/";

bool isInstalled(const std::string& program)
{
    return test::ChildProcess::run({"sh", "-c", "command -v " + program}).status == 0;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ValidatorRow {
    const char* name;
    const char* validator;
    std::vector<std::string> arguments;
    const char* file;
};

class DesktopEntryTest : public testing::TestWithParam<ValidatorRow> {};

TEST_P(DesktopEntryTest, PassesItsValidator)
{
    const auto& row = GetParam();
    if (!isInstalled(row.validator))
        GTEST_SKIP() << row.validator << " is not installed (scripts/setup installs it)";
    std::vector<std::string> command = {row.validator};
    command.insert(command.end(), row.arguments.begin(), row.arguments.end());
    command.push_back(packaging + row.file);

    const auto result = test::ChildProcess::run(command);

    EXPECT_EQ(result.status, 0) << result.output << result.errors;
}

INSTANTIATE_TEST_SUITE_P(Files, DesktopEntryTest,
    testing::Values(ValidatorRow {"desktopEntry", "desktop-file-validate", {}, "app.vesk.vesk.desktop"},
        ValidatorRow {"appStream", "appstreamcli", {"validate", "--no-net", "--pedantic"}, "app.vesk.vesk.metainfo.xml"}),
    [](const testing::TestParamInfo<ValidatorRow>& info) { return std::string(info.param.name); });

TEST(DesktopEntry, OpensTheOptionsUnderTheNameVeskWithTheRenderedIcon)
{
    const auto entry = readFile(packaging + "app.vesk.vesk.desktop");

    EXPECT_NE(entry.find("\nName=vesk\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=vesk-saver --options\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=app.vesk.vesk\n"), std::string::npos);
}

}  // namespace
}  // namespace vesk
