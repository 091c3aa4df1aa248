/*
 * Checks the parser of vesk-idle's command line against a table that pairs each argument list with
 * the command or the error text it must give.
 */
#include "idle/IdleArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace vesk {
namespace {

TEST(IdleArguments, EachOptionNamesItsCommandAndAnythingElseIsRefused)
{
    const struct {
        std::vector<std::string> arguments;
        std::variant<IdleCommand, std::string> parsed;
    } rows[] = {
        {{}, IdleCommand::Watch},
        {{"--install"}, IdleCommand::Install},
        {{"--uninstall"}, IdleCommand::Uninstall},
        {{"--help"}, IdleCommand::Help},
        {{"--version"}, IdleCommand::Version},
        {{"--install", "--uninstall"}, std::string("one option at most")},
        {{"-install"}, std::string("unknown option -install")},
        {{""}, std::string("unknown option ")},
    };
    // The row's arguments are printed on failure, since the loop alone would not tell which row
    // went wrong.
    for (const auto& row : rows)
        EXPECT_EQ(parseIdleArguments(row.arguments), row.parsed) << testing::PrintToString(row.arguments);
}

}  // namespace
}  // namespace vesk
