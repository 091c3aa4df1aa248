/*
 * Checks the desktop entry and the AppStream metadata, both as they stand in the source tree and
 * as the build writes them with translations. A parameterised suite hands each file to an external
 * validator and expects exit status 0, while the plain tests search the text for required lines.
 * The translated files are read from the build folder, so the build must have made them before
 * these tests run.
 */
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vesk {
namespace {

const std::string packaging = std::string(VESK_SOURCE_DIR) + "/packaging/";
// The same files with every language's texts, as the build makes and the package installs them.
const std::string built = std::string(VESK_BINARY_DIR) + "/share/";

// Lets the shell look the program up and goes by its exit status. The name is put into the command
// unquoted, so it must be a plain word.
bool isInstalled(const std::string& program)
{
    return test::ChildProcess::run({"sh", "-c", "command -v " + program}).status == 0;
}

// A file that cannot be opened gives an empty string and no error, so the searches that follow are
// what fail.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ValidatorRow {
    const char* name;
    const char* validator;
    // Placed between the validator and the file, as in appstreamcli validate --no-net --pedantic
    // and then the path.
    std::vector<std::string> arguments;
    std::string file;
};

class DesktopEntryTest : public testing::TestWithParam<ValidatorRow> {};

TEST_P(DesktopEntryTest, PassesItsValidator)
{
    const auto& row = GetParam();
    // A machine without the validator reports the case as skipped, not as passed or failed.
    if (!isInstalled(row.validator))
        GTEST_SKIP() << row.validator << " is not installed (scripts/setup installs it)";
    std::vector<std::string> command = {row.validator};
    command.insert(command.end(), row.arguments.begin(), row.arguments.end());
    command.push_back(row.file);

    const auto result = test::ChildProcess::run(command);

    EXPECT_EQ(result.status, 0) << result.output << result.errors;
}

INSTANTIATE_TEST_SUITE_P(Files, DesktopEntryTest,
    testing::Values(ValidatorRow {"desktopEntry", "desktop-file-validate", {}, packaging + "app.vesk.vesk.desktop"},
        ValidatorRow {
            "appStream", "appstreamcli", {"validate", "--no-net", "--pedantic"}, packaging + "app.vesk.vesk.metainfo.xml"},
        ValidatorRow {"translatedDesktopEntry", "desktop-file-validate", {}, built + "applications/app.vesk.vesk.desktop"},
        ValidatorRow {"translatedAppStream", "appstreamcli", {"validate", "--no-net", "--pedantic"},
            built + "metainfo/app.vesk.vesk.metainfo.xml"}),
    [](const testing::TestParamInfo<ValidatorRow>& info) { return std::string(info.param.name); });

TEST(DesktopEntry, OpensTheOptionsUnderTheNameVeskWithTheRenderedIcon)
{
    const auto entry = readFile(packaging + "app.vesk.vesk.desktop");

    // The line feeds on both sides make this match a whole line; without the first, a
    // GenericName=vesk line would do as well.
    EXPECT_NE(entry.find("\nName=vesk\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=vesk-saver --options\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=app.vesk.vesk\n"), std::string::npos);
}

// The languages of po/LINGUAS.
std::vector<std::string> shippedLanguages()
{
    std::vector<std::string> languages;
    std::istringstream lines(readFile(std::string(VESK_SOURCE_DIR) + "/po/LINGUAS"));
    for (std::string line; std::getline(lines, line);) {
        // What is left is taken whole as one language code, so the list needs one code to a line.
        if (!line.empty() && line.front() != '#')
            languages.push_back(line);
    }
    return languages;
}

TEST(DesktopEntry, TheBuiltFilesCarryEveryLanguagesSummaryAndKeepTheName)
{
    const auto entry = readFile(built + "applications/app.vesk.vesk.desktop");
    const auto metainfo = readFile(built + "metainfo/app.vesk.vesk.metainfo.xml");
    const auto languages = shippedLanguages();
    // With an empty list, which an unreadable LINGUAS would also give, the loop below would check
    // nothing and pass.
    ASSERT_FALSE(languages.empty());
    EXPECT_NE(entry.find("\nName=vesk\n"), std::string::npos);
    for (const std::string& language : languages) {
        // Only the key is looked for, so any text after it will do; the German line at the end
        // checks actual wording.
        EXPECT_NE(entry.find("\nComment[" + language + "]="), std::string::npos) << language;
        EXPECT_NE(entry.find("\nGenericName[" + language + "]="), std::string::npos) << language;
        EXPECT_NE(metainfo.find("<summary xml:lang=\"" + language + "\">"), std::string::npos) << language;
    }
    EXPECT_NE(entry.find("\nComment[de]=Wähle, was der Bildschirmschoner vesk zeigt"), std::string::npos);
}

}  // namespace
}  // namespace vesk
