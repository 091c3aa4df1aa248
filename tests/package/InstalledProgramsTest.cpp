/*
 * Starts the installed programs as child processes from a throw-away tree and checks their output
 * along with the tree's files, links, fonts and icons. Each test has two variants, one on a tree
 * made by cmake --install and one on the unpacked Debian package. SetUp lays out a fresh tree for
 * each test, and run() starts a program through that tree's bin/. The children take their
 * surroundings from this process's environment, so the fixture's members must be in place before a
 * program starts.
 */
#include "InstalledTree.h"

#include "support/ChildProcess.h"
#include "support/FakePrograms.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace vesk {
namespace {

namespace fs = std::filesystem;

enum class Source { CMakeInstall, DebianPackage };

// A file that cannot be opened gives an empty string rather than an error, because the iterators
// of a failed stream are equal from the start.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes with the highest first: 00 00 01 40 gives 1 * 256 + 64 = 320. Fewer than four
// bytes from `at` on make bytes.at() throw.
unsigned bigEndian32(const std::string& bytes, std::size_t at)
{
    unsigned value = 0;
    // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
    // otherwise be sign-extended and set all the higher bits.
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// Every program run from the tree, with a home and a settings folder of its own and every web
// service pointed at a port that refuses.
class InstalledProgramsTest : public testing::TestWithParam<Source> {
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in SetUp keeps the test body from running, so the tests can
        // use `tree` without a null check.
        if (GetParam() == Source::DebianPackage && !test::InstalledTree::builtPackage())
            GTEST_SKIP() << "no package built (scripts/package makes one)";
        tree = GetParam() == Source::CMakeInstall ? test::InstalledTree::installed() : test::InstalledTree::unpackedPackage();
        ASSERT_NE(tree, nullptr);
        // The test's X server runs no XScreenSaver, and none may be started on it.
        programs.xscreensaverRuns(true);
    }

    [[nodiscard]] test::ChildProcess::Result run(const std::string& program, const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {tree->program(program)};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return test::ChildProcess::run(command);
    }

    [[nodiscard]] std::string saverBundle() const { return tree->prefix() + "/lib/vesk/vesk.saver"; }

    std::unique_ptr<test::InstalledTree> tree;
    // The folders are declared before the environment members below, which read their paths while
    // being constructed. Destruction runs the other way, so the variables are released before the
    // folders go.
    test::TemporaryFolder home;
    test::TemporaryFolder config;
    test::TemporaryFolder output;
    test::FakePrograms programs;

private:
    static inline const std::string nowhere = "https://127.0.0.1:9";
    test::ScopedEnvironment m_home {"HOME", home.path()};
    test::ScopedEnvironment m_config {"XDG_CONFIG_HOME", config.path()};
    // No value at all, so that a data folder set in the developer's own session does not reach the
    // programs.
    test::ScopedEnvironment m_data {"XDG_DATA_HOME", std::nullopt};
    test::ScopedEnvironment m_metNorway {"VESK_MET_NORWAY_URL", nowhere};
    test::ScopedEnvironment m_nws {"VESK_NWS_URL", nowhere};
    test::ScopedEnvironment m_nominatim {"VESK_NOMINATIM_URL", nowhere};
    test::ScopedEnvironment m_ipLocation {"VESK_IP_LOCATION_URL", nowhere};
    test::ScopedEnvironment m_website {"VESK_WEBSITE_URL", nowhere};
};

TEST_P(InstalledProgramsTest, HoldsEveryPartInItsPlace)
{
    // is_regular_file follows links, so a link counts when it ends at a regular file and a
    // dangling one fails.
    for (const char* part : {
             "bin/vesk",
             "bin/vesk-idle",
             "share/vesk/vesk-idle.desktop",
             "share/man/man1/vesk-idle.1.gz",
             "lib/vesk/vesk.saver/Contents/Info.plist",
             "lib/vesk/vesk.saver/Contents/Linux/vesk-saver",
             "lib/vesk/vesk-installer.app/Contents/Info.plist",
             "lib/vesk/vesk-installer.app/Contents/Linux/vesk-installer",
             "lib/vesk/vesk-installer.app/Contents/Resources/vesk.saver/Contents/Info.plist",
             "lib/vesk/vesk-installer.app/Contents/Resources/vesk.saver/Contents/Linux/vesk-saver",
             "share/xscreensaver/config/vesk-saver.xml",
             "share/man/man1/vesk.1.gz",
             "share/man/man1/vesk-saver.1.gz",
             "share/man/man1/vesk-installer.1.gz",
             "share/applications/app.vesk.vesk.desktop",
             "share/metainfo/app.vesk.vesk.metainfo.xml",
             "share/icons/hicolor/128x128/apps/app.vesk.vesk.png",
             "share/icons/hicolor/256x256/apps/app.vesk.vesk.png",
             "share/doc/vesk/copyright",
             "share/doc/vesk/changelog.gz",
             "share/doc/vesk/README.md.gz",
         })
        EXPECT_TRUE(fs::is_regular_file(tree->prefix() + "/" + part)) << part;
}

TEST_P(InstalledProgramsTest, EveryProgramSaysItsVersion)
{
    for (const char* program : {"vesk", "vesk-saver", "vesk-installer", "vesk-idle"}) {
        const auto result = run(program, {"--version"});
        EXPECT_EQ(result.status, 0) << program;
        // The version macro is a string literal that joins its neighbours at compile time. The
        // whole output is compared, so an extra line fails too.
        EXPECT_EQ(result.output, std::string(program) + " " VESK_PROJECT_VERSION "\n");
    }
}

TEST_P(InstalledProgramsTest, WithoutADisplayTheWindowsSaySoInsteadOfAborting)
{
    const test::ScopedEnvironment noX("DISPLAY", std::nullopt);
    const test::ScopedEnvironment noWayland("WAYLAND_DISPLAY", std::nullopt);
    // A platform such as offscreen named here would let Qt start without a display, and the
    // message would not appear.
    const test::ScopedEnvironment noPlatform("QT_QPA_PLATFORM", std::nullopt);

    const auto options = run("vesk-saver", {"--options"});
    const auto installer = run("vesk-installer", {});

    // Status 1 is an orderly exit; an abort would end the program by a signal.
    EXPECT_EQ(options.status, 1);
    EXPECT_EQ(options.errors, "vesk-saver: no display: set DISPLAY or WAYLAND_DISPLAY\n");
    EXPECT_EQ(installer.status, 1);
    // rfind with position 0 matches only at the very start, so this checks a prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(installer.errors.rfind("vesk-installer: no display: ", 0), 0u) << installer.errors;
}

// Each bundle executable finds its bundle from /proc/self/exe, so bin/ holds links into the bundles,
// written relative to bin/ so that the tree works wherever it lies.
TEST_P(InstalledProgramsTest, BinHoldsRelativeLinksIntoTheBundles)
{
    const std::pair<const char*, const char*> links[] = {
        {"vesk-saver", "../lib/vesk/vesk.saver/Contents/Linux/vesk-saver"},
        {"vesk-installer", "../lib/vesk/vesk-installer.app/Contents/Linux/vesk-installer"},
    };
    for (const auto& [name, target] : links) {
        const fs::path link = tree->program(name);
        // Fatal, because read_symlink throws on anything that is not a link.
        ASSERT_TRUE(fs::is_symlink(link)) << name;
        // read_symlink returns the link's text unresolved, so an absolute link to the same file
        // fails here.
        EXPECT_EQ(fs::read_symlink(link), target) << name;
        // This check follows the link and so proves that its target exists.
        EXPECT_TRUE(fs::is_regular_file(link)) << name;
    }
}

TEST_P(InstalledProgramsTest, NoLinkLeavesTheTree)
{
    // The root is resolved first because the targets below are resolved as well; a temporary
    // folder reached through a link would otherwise make inner targets look foreign.
    const auto root = fs::canonical(tree->root());
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_symlink())
            continue;
        // A relative target is taken from the link's own folder. An absolute one replaces the left
        // side of the `/`, so a link to /usr/lib/x resolves to the real system path and is caught.
        // weakly_canonical also accepts targets that do not exist.
        const auto target = fs::weakly_canonical(entry.path().parent_path() / fs::read_symlink(entry.path()));
        const auto inside = fs::relative(target, root);
        // A target beside the root gives a path such as "../other", whose first component is "..".
        EXPECT_FALSE(inside.empty() || *inside.begin() == "..") << entry.path() << " -> " << target;
    }
}

TEST_P(InstalledProgramsTest, EveryBundledFontHasItsLicenceInTheDocumentation)
{
    const fs::path fonts = saverBundle() + "/Contents/Resources/Fonts";
    if (!fs::exists(fonts))
        GTEST_SKIP() << "this build has no fonts of its own (no node_modules)";
    std::set<std::string> families;
    for (const auto& entry : fs::directory_iterator(fonts))
        if (entry.path().extension() == ".ttf")
            families.insert(entry.path().stem().string());
    // Without a family the loop below would check nothing and the test would pass.
    ASSERT_FALSE(families.empty());
    for (const auto& family : families) {
        const auto licence = tree->prefix() + "/share/doc/vesk/fonts/" + family + "-LICENSE.txt";
        EXPECT_EQ(readFile(licence), readFile(fonts / (family + "-LICENSE.txt"))) << family;
        // Two missing files both read as empty and compare equal above, so the text must also be
        // there.
        EXPECT_FALSE(readFile(licence).empty()) << family;
    }
}

// The menu's icon is the saver's preview: light digits on the dark background.
TEST_P(InstalledProgramsTest, IconsShowThePreviewAtTheirSizes)
{
    for (const int size : {128, 256}) {
        const auto path = tree->prefix() + "/share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size)
            + "/apps/app.vesk.vesk.png";
        const QImage icon(QString::fromStdString(path));
        // An icon that fails to load has size 0x0 and stops the test before pixel() is called
        // outside the picture.
        ASSERT_EQ(icon.size(), QSize(size, size)) << path;
        int light = 0;
        int dark = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ++(qGray(icon.pixel(x, y)) > 200 ? light : dark);
        // More than 2 % of the pixels must be light and more than half dark: for 128x128 that is
        // over 327 and over 8192 of 16384.
        EXPECT_GT(light, size * size / 50) << path;
        EXPECT_GT(dark, size * size / 2) << path;
    }
}

TEST_P(InstalledProgramsTest, VeskPrintsItsUsage)
{
    const auto result = run("vesk", {"--help"});

    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output.rfind("usage: vesk ", 0), 0u) << result.output;
    EXPECT_EQ(result.errors, "");
}

TEST_P(InstalledProgramsTest, SaverWritesASnapshot)
{
    const auto picture = output.file("saver.png");

    const auto result = run("vesk-saver", {"--snapshot", picture, "--size", "320x200", "--at", "1"});

    ASSERT_EQ(result.status, 0) << result.errors;
    const auto bytes = readFile(picture);
    // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type at 8 and 12,
    // its width at 16 and its height at 20. The header fields read here therefore end at byte 24.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(bigEndian32(bytes, 16), 320u);
    EXPECT_EQ(bigEndian32(bytes, 20), 200u);
}

// The installer copies the saver it carries in the tree, not one from the build, and has
// XScreenSaver run the tree's bin/vesk-saver, which a package upgrade replaces.
TEST_P(InstalledProgramsTest, InstallerPutsTheTreesSaverInPlaceAndXScreenSaverRunsThePackagedOne)
{
    const auto installed = home.path() + "/Library/Screen Savers/vesk.saver";
    // Only the prefix is resolved. Resolving the whole path would follow the bin/ link into the
    // bundle and give a different name from the one expected in the output.
    const auto packaged = fs::canonical(tree->prefix()).string() + "/bin/vesk-saver";

    const auto result = run("vesk-installer", {"--apply"});

    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(
        result.output, "installed " + installed + "; 0 screensaver slots set to vesk; XScreenSaver runs " + packaged + "\n");
    EXPECT_NE(readFile(home.path() + "/.xscreensaver").find("\"vesk\"  " + packaged + " -root"), std::string::npos);
    const auto carried = tree->prefix() + "/lib/vesk/vesk-installer.app/Contents/Resources/vesk.saver/Contents/Linux/vesk-saver";
    EXPECT_EQ(readFile(installed + "/Contents/Linux/vesk-saver"), readFile(carried));
    EXPECT_EQ(readFile(installed + "/Contents/Info.plist"), readFile(saverBundle() + "/Contents/Info.plist"));
}

INSTANTIATE_TEST_SUITE_P(Trees, InstalledProgramsTest, testing::Values(Source::CMakeInstall, Source::DebianPackage),
    [](const testing::TestParamInfo<Source>& info) {
        // GoogleTest appends this to the test's name, so it must be unique and hold only letters,
        // digits and underscores.
        return info.param == Source::CMakeInstall ? "cmakeInstall" : "debianPackage";
    });

}  // namespace
}  // namespace vesk
