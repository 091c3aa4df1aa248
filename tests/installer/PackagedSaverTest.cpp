/*
 * Checks when the installer finds a saver installed by a package, and how that saver is entered in
 * the XScreenSaver preferences. The layout cases build a small folder tree under a temporary root
 * and ask for the saver beside the installer; the entry test works on preferences text held in
 * memory.
 */
#include "installer/PackagedSaver.h"
#include "installer/XScreenSaverPreferences.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

namespace fs = std::filesystem;

struct LayoutRow {
    const char* name;
    const char* installerBundle;  // under the temporary folder
    bool saverInBin;
    bool packaged;
};

class PackagedSaverTest : public testing::TestWithParam<LayoutRow> {
protected:
    test::TemporaryFolder root;
};

TEST_P(PackagedSaverTest, IsFoundOnlyBesideAnInstallerInLibVesk)
{
    const auto& row = GetParam();
    // Plain concatenation keeps the bundle under the root. Each row's path starts with a slash,
    // and joining it with the "/" of fs::path would discard the root.
    const auto bundle = root.path() + row.installerBundle;
    fs::create_directories(bundle + "/Contents/Linux");
    fs::create_directories(root.file("usr/bin"));
    if (row.saverInBin)
        std::ofstream(root.file("usr/bin/vesk-saver")) << "saver";

    const auto saver = PackagedSaver::besideInstaller(bundle);

    if (row.packaged)
        EXPECT_EQ(saver, root.file("usr/bin/vesk-saver"));
    else
        EXPECT_EQ(saver, std::nullopt);
}

// Both the folder and the bundle name have to match: in the last three rows the saver exists in
// usr/bin, yet it must not be found.
INSTANTIATE_TEST_SUITE_P(Layouts, PackagedSaverTest,
    testing::Values(LayoutRow {"installedPackage", "/usr/lib/vesk/vesk-installer.app", true, true},
        LayoutRow {"packageWithoutTheSaverLink", "/usr/lib/vesk/vesk-installer.app", false, false},
        LayoutRow {"buildTree", "/usr/vesk-installer.app", true, false},
        LayoutRow {"otherFolderUnderLib", "/usr/lib/other/vesk-installer.app", true, false},
        LayoutRow {"otherBundleName", "/usr/lib/vesk/other.app", true, false}),
    [](const testing::TestParamInfo<LayoutRow>& info) { return std::string(info.param.name); });

// Earlier versions ran the packaged saver through env too; that entry goes as well.
TEST(PackagedSaverEntryTest, ReplacesTheHomeCopysEntryAndItselfOnTheNextRun)
{
    XScreenSaverPreferences preferences(
        "programs:\t\"vesk\"  env '/home/a/Library/Screen Savers/vesk.saver/Contents/Linux/vesk-saver' -root \\n\\\n"
        "\t\t\t\tqix -root \\n\\\n"
        "\t\t\t\t\"vesk\"  env '/usr/bin/vesk-saver' -root \\n\n");

    preferences.selectVesk("/usr/bin/vesk-saver");
    // The first call folds both old entries into one at the top; the second must replace that
    // entry instead of adding another. Three programs thus become two, with the selection at index
    // 0.
    preferences.selectVesk("/usr/bin/vesk-saver");

    const auto programs = preferences.programs();
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].command, "/usr/bin/vesk-saver -root");
    EXPECT_TRUE(XScreenSaverPreferences::runsVesk(programs[0]));
    EXPECT_EQ(programs[1].command, "qix -root");
    EXPECT_EQ(preferences.value("selected"), "0");
}

}  // namespace
}  // namespace vesk
