/*
 * Checks how a stored font name turns into a usable family, which families are offered, and which
 * files of a folder are registered as fonts. A fake backend with a fixed list of installed
 * families stands in for the system. Two results outlive a call: the offered list is built once
 * and then reused, and registration runs once, as the didRegister flag records. Tests that change
 * the backend or the resource folder therefore depend on doing so before or after the first such
 * call.
 */
#include "saver/look/FontResolver.h"

#include "support/FakeFontBackend.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace vesk {
namespace {

class FontResolverTest : public testing::Test {
protected:
    std::string resolve(const std::optional<std::string>& name) { return FontResolver::resolveName(fonts, name); }

    // "SF Mono" is missing here although the tests expect it as the fallback, so that name does
    // not depend on an installed family. The list is not in alphabetical order.
    test::FakeFontBackend backend {
        {"Audiowide", "Fira Sans Condensed", "Roboto", "ZCOOL XiaoWei", "Lobster", "Menlo", "Helvetica", "Kurale", "Lora"}};
    // Sees later changes to the backend, so the backend has to be declared, and thus constructed,
    // first. The second value is the resource folder, absent until a test sets it.
    ProcessFonts fonts {backend, std::nullopt};
};

TEST_F(FontResolverTest, AbsentOrEmptyNamesUseTheBoldSystemMonospace)
{
    EXPECT_EQ(resolve(std::nullopt), "SF Mono");
    EXPECT_EQ(resolve(""), "SF Mono");
    // The name "SF Mono" is not looked up as a family: it leads to the backend's own bold
    // monospaced font, just as an absent name does.
    EXPECT_EQ(FontResolver::font(fonts, std::nullopt, 30), backend.systemMonospacedBold(30));
    EXPECT_EQ(FontResolver::font(fonts, "SF Mono", 30), backend.systemMonospacedBold(30));
}

TEST_F(FontResolverTest, OfferedFamiliesAreUsedInBold)
{
    EXPECT_EQ(resolve("Roboto"), "Roboto");
    EXPECT_EQ(FontResolver::font(fonts, "Roboto", 30), (Font {"Roboto", 30, FontWeight::Bold}));
    EXPECT_EQ(FontResolver::font(fonts, "Nonexistent", 30), backend.systemMonospacedBold(30));
}

struct AliasCase {
    const char* name;
    const char* stored;
    const char* resolved;
};

class FontResolverAliasTest : public FontResolverTest, public testing::WithParamInterface<AliasCase> {};

TEST_P(FontResolverAliasTest, OldNamesMapExactly)
{
    EXPECT_EQ(resolve(GetParam().stored), GetParam().resolved);
}

// An alias matches the whole string, case included: "squareiMM" leads to Audiowide, but a capital
// S or a trailing space ends in the fallback. Being installed is not enough either. Kurale is
// installed but no candidate, so its alias takes it to Lora; Helvetica has no alias and becomes
// "SF Mono".
INSTANTIATE_TEST_SUITE_P(Aliases, FontResolverAliasTest,
    testing::Values(AliasCase {"ToABundledFamily", "BigNoodleTitling", "Fira Sans Condensed"},
        AliasCase {"SquareFontsToAudiowide", "squareiMM", "Audiowide"}, AliasCase {"CaseMatters", "SquareIMM", "SF Mono"},
        AliasCase {"WholeNameOnly", "squareiMM ", "SF Mono"}, AliasCase {"ToAMissingFamily", "Beirut", "SF Mono"},
        AliasCase {"InstalledButNoCandidateFollowsItsAlias", "Kurale", "Lora"},
        AliasCase {"InstalledButNoCandidateNorAlias", "Helvetica", "SF Mono"},
        AliasCase {"UnknownName", "Comic Sans", "SF Mono"}),
    [](const testing::TestParamInfo<AliasCase>& info) { return std::string(info.param.name); });

TEST_F(FontResolverTest, AnAliasWhoseReplacementIsMissingFallsBack)
{
    // With Audiowide as the sole family, the first alias points at the absent Fira Sans Condensed
    // and falls back, while the second still finds its replacement.
    test::FakeFontBackend bare {{"Audiowide"}};
    ProcessFonts bareFonts {bare, std::nullopt};
    EXPECT_EQ(FontResolver::resolveName(bareFonts, "BigNoodleTitling"), "SF Mono");
    EXPECT_EQ(FontResolver::resolveName(bareFonts, "Azonix"), "Audiowide");
}

TEST_F(FontResolverTest, AFamilyThatCannotDrawTheDisplayIsNeitherOfferedNorUsed)
{
    // The string holds the characters the family lacks. Lacking either the colon or the minus is
    // enough to rule a family out. Both entries are set before the offered list is first built,
    // since it would not be rebuilt for them.
    backend.missingGlyphs["Lobster"] = u":";
    backend.missingGlyphs["ZCOOL XiaoWei"] = u"-";
    const auto& offered = FontResolver::availableFamilies(fonts);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "Lobster"), 0);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "ZCOOL XiaoWei"), 0);
    EXPECT_EQ(resolve("Lobster"), "SF Mono");
    EXPECT_EQ(resolve("Party LET"), "SF Mono") << "its replacement cannot draw a colon";
    EXPECT_EQ(FontResolver::font(fonts, "Lobster", 30), backend.systemMonospacedBold(30));
}

TEST_F(FontResolverTest, OfferedFamiliesAreSortedOnceWithoutRepeatsAndAlwaysWithSfMono)
{
    const auto& offered = FontResolver::availableFamilies(fonts);
    const std::vector<std::string> expected {
        "Audiowide", "Fira Sans Condensed", "Lobster", "Lora", "Menlo", "Roboto", "SF Mono", "ZCOOL XiaoWei"};
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()).size(), offered.size());

    // A family that arrives after the first call does not enter the list. The equal addresses show
    // that the same vector is returned, not an equal copy.
    backend.addFamily("Sniglet");
    EXPECT_EQ(&FontResolver::availableFamilies(fonts), &offered);
    EXPECT_EQ(FontResolver::availableFamilies(fonts), expected) << "built once per process";
}

TEST_F(FontResolverTest, RegistersOnlyFontFilesOfTheFontsFolderAndOnlyOnce)
{
    test::TemporaryFolder resources;
    std::filesystem::create_directories(resources.file("Fonts"));
    // The last extension decides, in either case: ".OTF" is taken and "notes.ttf.txt" is not. The
    // files hold no real font data, so the choice goes by name.
    for (const char* name : {"Sniglet.ttf", "Lobster Two.OTF", "Sniglet-LICENSE.txt", "notes.ttf.txt"})
        std::ofstream(resources.file(std::string("Fonts/") + name)) << "font";
    fonts.resourceFolder = resources.path();

    FontResolver::registerBundledFonts(fonts);
    // Sorted in a copy before comparing, because a directory is listed in no guaranteed order.
    auto registered = backend.registeredFiles;
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(
        registered, (std::vector<std::string> {resources.file("Fonts/Lobster Two.OTF"), resources.file("Fonts/Sniglet.ttf")}));

    FontResolver::registerBundledFonts(fonts);
    EXPECT_EQ(backend.registeredFiles.size(), 2u);
    // Sniglet is not among the fixture's families, so it resolves thanks to the registration. This
    // is also the first name lookup of the test, made after the files were registered.
    EXPECT_EQ(resolve("Sniglet"), "Sniglet");
}

TEST_F(FontResolverTest, ASecondRegistrationDoesNothingAlsoAfterAFirstWithoutFolder)
{
    // No resource folder is set yet, but this call still uses up the single registration, so the
    // folder given afterwards is not read.
    FontResolver::registerBundledFonts(fonts);
    test::TemporaryFolder resources;
    std::filesystem::create_directories(resources.file("Fonts"));
    std::ofstream(resources.file("Fonts/Sniglet.ttf")) << "font";
    fonts.resourceFolder = resources.path();
    FontResolver::registerBundledFonts(fonts);
    // The font itself does not matter here; asking for one must not start a registration either.
    static_cast<void>(FontResolver::font(fonts, "Sniglet", 20));
    EXPECT_TRUE(backend.registeredFiles.empty());
}

TEST_F(FontResolverTest, AnUnreadableFontsFolderRegistersNothing)
{
    test::TemporaryFolder resources;
    // The folder exists but has no "Fonts" folder inside. The attempt still counts as done, so
    // didRegister becomes true.
    fonts.resourceFolder = resources.path();
    FontResolver::registerBundledFonts(fonts);
    EXPECT_TRUE(backend.registeredFiles.empty());
    EXPECT_TRUE(fonts.didRegister);
}

}  // namespace
}  // namespace vesk
