/*
 * Tests the include rule on small made-up source trees, then applies it to the program's real
 * sources. The parameterized cases each add one directive to a sample file and expect one
 * forbidden header or none. Two more tests cover the reported chain and headers that include each
 * other. The last two walk the real folders: one checks the files of each listed room, the other
 * that the list has every folder of the layer except qt.
 */
#include "rules/IncludeRule.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// Writes one chain per line for failure messages, such as "Sample.cpp -> platform/Leaky.h ->
// QString".
std::string describe(const std::vector<std::vector<std::string>>& violations)
{
    std::ostringstream text;
    for (const auto& chain : violations) {
        for (std::size_t i = 0; i < chain.size(); ++i)
            text << (i == 0 ? "" : " -> ") << chain[i];
        text << '\n';
    }
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the rule reads it.
    std::ofstream(path) << text;
}

// One row of the table. libraries comes last and has a default, so only the rows for platform
// rooms need to name it.
struct IncludeCase {
    const char* name;
    const char* directive;  // the line added to a saver source
    QtLayer qtLayer;
    const char* forbidden;  // the header the rule reports, or nullptr when the line is allowed
    Libraries libraries = Libraries::Forbidden;
};

// A small source tree: a saver file with the row's include, and project headers for it to reach.
class IncludeRuleCases : public testing::TestWithParam<IncludeCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam can be used
    // here. The members below are initialized before this body runs.
    IncludeRuleCases()
    {
        writeFile(root / "platform/Clean.h", "#pragma once\n#include <string>\n");
        // The clean header comes first, so the walk has to return from it and carry on to find
        // QString.
        writeFile(root / "platform/Leaky.h", "#pragma once\n#include \"platform/Clean.h\"\n#include <QString>\n");
        // Names its neighbour without a folder, which resolves only through the lookup beside the
        // including file.
        writeFile(root / "platform/Deeper.h", "#pragma once\n#include \"Leaky.h\"\n");
        // Reaches no Qt at all, so a report about it can only come from its place under
        // platform/qt.
        writeFile(root / "platform/qt/QtClean.h", "#pragma once\n#include <memory>\n");
        writeFile(root / "platform/qt/QtLeaky.h", "#pragma once\n#include <QColor>\n");
        // Each case starts with a harmless project header, so even the allowed rows make the rule
        // descend at least once.
        writeFile(source, "#include \"saver/look/Sample.h\"\n" + std::string(GetParam().directive) + "\n");
        writeFile(root / "saver/look/Sample.h", "#pragma once\n#include <vector>\n");
    }

    // Declared first because root and source are built from it, and members are initialized in the
    // order of declaration.
    TemporaryFolder folder;
    fs::path root = fs::path(folder.path()) / "src";
    fs::path source = root / "saver/look/Sample.cpp";
};

TEST_P(IncludeRuleCases, ReportsEachForbiddenHeaderTheFileReaches)
{
    const auto violations = IncludeRule(root).violations(source, GetParam().qtLayer, GetParam().libraries);

    if (!GetParam().forbidden) {
        EXPECT_TRUE(violations.empty()) << describe(violations);
        return;
    }
    // Exactly one chain, so a header reported twice fails as well; the assertion also keeps
    // front() off an empty vector.
    ASSERT_EQ(violations.size(), 1u) << describe(violations);
    EXPECT_EQ(violations.front().front(), source.string());
    // The chain ends with the header as the directive spells it, not with a resolved path.
    EXPECT_EQ(violations.front().back(), GetParam().forbidden);
}

// Some rows share a directive and differ only in what is allowed: QtClean.h is reported with the
// Qt layer forbidden and passes with it allowed. For QtTwoHeadersDown the walk goes from
// Sample.cpp through platform/Deeper.h and Leaky.h to QString.
INSTANTIATE_TEST_SUITE_P(Directives, IncludeRuleCases,
    testing::Values(IncludeCase {"QtClass", "#include <QString>", QtLayer::Forbidden, "QString"},
        IncludeCase {"QtModulePath", "#include <QtCore/QString>", QtLayer::Forbidden, "QtCore/QString"},
        IncludeCase {"QtLowerCase", "#include <qglobal.h>", QtLayer::Forbidden, "qglobal.h"},
        IncludeCase {"QtQuoted", "#include \"QString\"", QtLayer::Forbidden, "QString"},
        IncludeCase {"SpacedDirective", "  #  include <QWidget>", QtLayer::Forbidden, "QWidget"},
        IncludeCase {"Curl", "#include <curl/curl.h>", QtLayer::Forbidden, "curl/curl.h"},
        IncludeCase {"Sqlite", "#include <sqlite3.h>", QtLayer::Forbidden, "sqlite3.h"},
        IncludeCase {"Plist", "#include <plist/plist.h>", QtLayer::Forbidden, "plist/plist.h"},
        IncludeCase {"Wayland", "#include <wayland-client.h>", QtLayer::Forbidden, "wayland-client.h"},
        IncludeCase {
            "WaylandProtocol", "#include \"xdg-shell-client-protocol.h\"", QtLayer::Forbidden, "xdg-shell-client-protocol.h"},
        IncludeCase {
            "QtLayerEvenWhenItsHeaderIsClean", "#include \"platform/qt/QtClean.h\"", QtLayer::Forbidden, "platform/qt/QtClean.h"},
        IncludeCase {"QtThroughAProjectHeader", "#include \"platform/Leaky.h\"", QtLayer::Forbidden, "QString"},
        IncludeCase {"QtTwoHeadersDown", "#include \"platform/Deeper.h\"", QtLayer::Forbidden, "QString"},
        IncludeCase {"EntryPointMayUseACleanQtLayerHeader", "#include \"platform/qt/QtClean.h\"", QtLayer::Allowed, nullptr},
        IncludeCase {"EntryPointStillMayNotReachQt", "#include \"platform/qt/QtLeaky.h\"", QtLayer::Allowed, "QColor"},
        IncludeCase {"StandardQueue", "#include <queue>", QtLayer::Forbidden, nullptr},
        IncludeCase {"Json", "#include <nlohmann/json.hpp>", QtLayer::Forbidden, nullptr},
        IncludeCase {"CleanProjectHeader", "#include \"platform/Clean.h\"", QtLayer::Forbidden, nullptr},
        IncludeCase {"QtNamedInACommentOnly", "// like <QString>, but ours", QtLayer::Forbidden, nullptr},
        IncludeCase {"LibraryInAPlatformRoom", "#include <sqlite3.h>", QtLayer::Forbidden, nullptr, Libraries::Allowed},
        IncludeCase {"QtStillNotInAPlatformRoom", "#include <QString>", QtLayer::Forbidden, "QString", Libraries::Allowed},
        IncludeCase {"QtLayerStillNotInAPlatformRoom", "#include \"platform/qt/QtClean.h\"", QtLayer::Forbidden,
            "platform/qt/QtClean.h", Libraries::Allowed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IncludeRule, NamesEveryHeaderOnTheWayToTheForbiddenOne)
{
    TemporaryFolder folder;
    const fs::path root = fs::path(folder.path()) / "src";
    writeFile(root / "platform/Inner.h", "#pragma once\n#include <plist/plist.h>\n");
    writeFile(root / "platform/Outer.h", "#pragma once\n#include \"Inner.h\"\n");
    writeFile(root / "installer/Sample.cpp", "#include \"platform/Outer.h\"\n");

    const auto violations = IncludeRule(root).violations(root / "installer/Sample.cpp");

    // The first entry is the path given to violations, the others are spelled as in their
    // directives, hence "Inner.h" and not "platform/Inner.h".
    const std::vector<std::string> chain {
        (root / "installer/Sample.cpp").string(), "platform/Outer.h", "Inner.h", "plist/plist.h"};
    EXPECT_EQ(violations, std::vector<std::vector<std::string>> {chain});
}

TEST(IncludeRule, HeadersThatIncludeEachOtherAreReadOnce)
{
    TemporaryFolder folder;
    const fs::path root = fs::path(folder.path()) / "src";
    writeFile(root / "platform/A.h", "#pragma once\n#include \"platform/B.h\"\n");
    writeFile(root / "platform/B.h", "#pragma once\n#include \"platform/A.h\"\n#include <sqlite3.h>\n");
    // Sample.cpp opens A.h, which opens B.h; there A.h is already visited and sqlite3.h is
    // reported. Back in Sample.cpp, B.h is visited too, so sqlite3.h isn't reported a second time.
    writeFile(root / "saver/Sample.cpp", "#include \"platform/A.h\"\n#include \"platform/B.h\"\n");

    const auto violations = IncludeRule(root).violations(root / "saver/Sample.cpp");

    ASSERT_EQ(violations.size(), 1u) << describe(violations);
    EXPECT_EQ(violations.front().back(), "sqlite3.h");
}

// A program's entry point picks the Qt-backed implementations of our layer; everything else of
// the installer and of vesk-idle, and all of the saver, is written against the layer alone.
const fs::path entryPoints[] = {
    fs::path(VESK_SOURCE_DIR) / "src/installer/main.cpp",
    fs::path(VESK_SOURCE_DIR) / "src/idle/main.cpp",
};

bool isEntryPoint(const fs::path& file)
{
    // Paths are compared as spelled, without a look at the disk. This works because the walk below
    // builds its paths from the same VESK_SOURCE_DIR; a root written differently would match no
    // entry point.
    return std::find(std::begin(entryPoints), std::end(entryPoints), file) != std::end(entryPoints);
}

// A folder relative to src, checked with its subfolders, and whether its files may reach the
// libraries.
struct Room {
    const char* folder;
    Libraries libraries;
};

// The saver and the installer are written against the layer alone; the layer's rooms stand on
// their libraries, but only platform/qt stands on Qt.
const Room rooms[] = {
    {"saver", Libraries::Forbidden},
    {"installer", Libraries::Forbidden},
    {"idle", Libraries::Forbidden},
    {"platform/values", Libraries::Allowed},
    {"platform/files", Libraries::Allowed},
    {"platform/plist", Libraries::Allowed},
    {"platform/settings", Libraries::Allowed},
    {"platform/runtime", Libraries::Allowed},
    {"platform/location", Libraries::Allowed},
    {"platform/http", Libraries::Allowed},
    {"platform/view", Libraries::Allowed},
    {"platform/wayland", Libraries::Allowed},
};

TEST(IncludeRule, EveryRoomReachesOnlyWhatItStandsOn)
{
    const fs::path root = fs::path(VESK_SOURCE_DIR) / "src";
    // One rule serves all files, as it holds nothing but the root. Each call to violations starts
    // with a fresh visited set, so a bad header is reported for every source that reaches it.
    const IncludeRule rule(root);
    std::vector<std::vector<std::string>> violations;
    for (const Room& room : rooms) {
        // Counts the files checked in this room, since a folder without sources would otherwise
        // pass unnoticed.
        std::size_t checked = 0;
        for (const auto& entry : fs::recursive_directory_iterator(root / room.folder)) {
            // Headers are starting points too, so one that no source includes yet is still
            // checked.
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            // The Qt layer is opened to the listed entry points alone; their neighbours in the
            // same folder stay barred from it.
            const auto qtLayer = isEntryPoint(entry.path()) ? QtLayer::Allowed : QtLayer::Forbidden;
            for (auto& chain : rule.violations(entry.path(), qtLayer, room.libraries))
                violations.push_back(std::move(chain));
            ++checked;
        }
        EXPECT_GT(checked, 0u) << "no sources found under " << root / room.folder;
    }
    // Tested after the last room, so a single failure lists the chains from all of them.
    EXPECT_TRUE(violations.empty()) << describe(violations);
}

// Every folder of the layer is a room the rule knows, so a new one is not left unchecked.
TEST(IncludeRule, KnowsEveryRoomOfTheLayer)
{
    const fs::path platform = fs::path(VESK_SOURCE_DIR) / "src/platform";
    for (const auto& entry : fs::directory_iterator(platform)) {
        // qt is left out because it is the one folder of the layer that may include Qt. Only
        // direct subfolders are looked at; deeper ones belong to their room, which is walked
        // recursively.
        if (!entry.is_directory() || entry.path().filename() == "qt")
            continue;
        // Spelled like the entries of rooms, relative to src, so that the two can be compared as
        // text.
        const std::string folder = "platform/" + entry.path().filename().string();
        EXPECT_TRUE(std::any_of(std::begin(rooms), std::end(rooms), [&](const Room& room) { return folder == room.folder; }))
            << folder << " is not checked";
    }
}

}  // namespace
}  // namespace vesk::test
