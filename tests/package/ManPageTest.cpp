/*
 * Compares each program's man page source with what the built program prints for --help. Both
 * texts go through optionsIn, and the resulting sets must be equal, so an option missing on either
 * side fails. The page is first stripped of roff escapes, which would hide its dashes.
 */
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace vesk {
namespace {

// The options a text names: words that start with one or two dashes and a letter.
std::set<std::string> optionsIn(const std::string& text)
{
    // The first group consumes the character before the option, the second is the option itself.
    // In "-bool|-int" the bar is left over after "-bool" and so can introduce "-int".
    static const std::regex option(R"((^|[\s\[|(])(--?[a-z][a-z0-9-]*))");
    std::set<std::string> options;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), option); match != std::sregex_iterator(); ++match)
        options.insert((*match)[2]);
    return options;
}

// The text of a roff page with its font changes dropped and its escaped dashes plain.
std::string manPageText(const std::string& name)
{
    std::ifstream in(std::string(VESK_SOURCE_DIR) + "/packaging/man/" + name + ".1");
    std::string text {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    return std::regex_replace(text, std::regex(R"(\\&)"), "");
}

class ManPageTest : public testing::TestWithParam<std::string> {};

TEST_P(ManPageTest, ListsTheOptionsOfItsProgramsHelp)
{
    const auto help = test::ChildProcess::run({std::string(VESK_BINARY_DIR) + "/bin/" + GetParam(), "--help"});
    ASSERT_EQ(help.status, 0) << help.errors;
    const auto page = manPageText(GetParam());
    // A page that could not be read is empty and fails here.
    ASSERT_NE(page.find(".TH "), std::string::npos);

    const auto listed = optionsIn(page);
    EXPECT_FALSE(listed.empty());
    EXPECT_EQ(listed, optionsIn(help.output));
}

TEST(ManPageOptions, AreFoundAfterSpacesBracketsAndBarsOnly)
{
    EXPECT_EQ(optionsIn("vesk [--suite NAME] -bool|-int x-display off-screen -7 (-root)"),
        (std::set<std::string> {"--suite", "-bool", "-int", "-root"}));
}

// Test names may not contain dashes, so vesk-saver becomes vesk_saver.
INSTANTIATE_TEST_SUITE_P(Programs, ManPageTest, testing::Values("vesk", "vesk-saver", "vesk-installer", "vesk-idle"),
    [](const testing::TestParamInfo<std::string>& info) { return std::regex_replace(info.param, std::regex("-"), "_"); });

}  // namespace
}  // namespace vesk
