/*
 * Tests the rewriting of the wallpaper store on real files in a temporary home, with a clock that
 * stands still. Most tests write a store, run the rewrite, and then read back the store and the
 * backup folder. Together they pin the order of the work: the size is checked first, then the
 * original bytes are backed up, and only then is the store parsed, changed and written. A refused
 * store must keep its bytes. The last part checks on nodes in memory how the saver's own idle node
 * is recognised.
 */
#include "StoreFixtures.h"

#include "installer/InstallerError.h"
#include "installer/WallpaperStore.h"
#include "platform/runtime/ManualClock.h"
#include "platform/plist/MutablePlistNode.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::StoreFixtures::readFile;
using test::StoreFixtures::writeFile;

class WallpaperStoreTest : public ::testing::Test {
protected:
    // Takes raw bytes, so a test can also store XML or text that is no property list; the overload
    // below writes a built list in binary form.
    void writeStore(const std::string& bytes) { writeFile(paths.storePath, bytes); }
    void writeStore(const PropertyList& store) { writeStore(asText(store.toBinary())); }

    // Dereferences the result without a check, so it is only for stores that are known to parse.
    [[nodiscard]] PropertyList storeOnDisk() const { return *PropertyList::readFile(paths.storePath); }

    [[nodiscard]] std::vector<std::string> backups() const
    {
        std::vector<std::string> names;
        if (fs::exists(paths.backupFolder)) {
            for (const auto& entry : fs::directory_iterator(paths.backupFolder))
                names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives no fixed order, so the names are sorted to make them
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string asText(const Data& bytes) { return {bytes.begin(), bytes.end()}; }

    // Copies the node out of its store and turns it into XML, so nodes from different lists can be
    // compared as text.
    static std::string xmlOf(PlistNode node) { return PropertyList::copyOf(node).toXml(); }

    // Every idle node of the seven-slot store, as XML.
    static std::vector<std::string> idleNodes(PlistNode root)
    {
        // Collects the system default first, then each space's default and its displays, which
        // makes seven for the full store. The spaces are named outright, so stray entries beside
        // them are not visited.
        std::vector<std::string> nodes {xmlOf(root.member("SystemDefault").member("Idle"))};
        for (const char* space : {"space-A", "space-B"}) {
            const auto node = root.member("Spaces").member(space);
            nodes.push_back(xmlOf(node.member("Default").member("Idle")));
            for (const auto& display : node.member("Displays").memberKeys())
                nodes.push_back(xmlOf(node.member("Displays").member(display).member("Idle")));
        }
        return nodes;
    }

    // Declared in order of need: the paths are derived from the home, and the store is built from
    // the paths and the clock.
    test::TemporaryFolder home;
    InstallerPaths paths = InstallerPaths::underHome(home.path());
    ManualClock clock {1'714'555'800.0};  // 2024-05-01T09:30:00Z
    WallpaperStore store {paths, clock};
};

TEST_F(WallpaperStoreTest, PointsEverySlotToTheSaverAndKeepsEveryOtherKey)
{
    const auto original = test::StoreFixtures::sevenSlotStore();
    writeStore(original);

    EXPECT_EQ(store.rewriteWallpaperStore(), 7);

    const auto rewritten = storeOnDisk();
    const auto nodes = idleNodes(rewritten.root());
    ASSERT_EQ(nodes.size(), 7u);
    // The dates in a node come from the clock. Comparing with a freshly made node works only
    // because the manual clock has not moved since the rewrite.
    for (const auto& node : nodes)
        EXPECT_EQ(node, store.veskIdleNode().toXml());
    EXPECT_EQ(store.veskSlotCount(), 7);

    EXPECT_EQ(rewritten.root().member("Note").stringValue(), "root");
    EXPECT_EQ(rewritten.root().member("SystemDefault").member("Note").stringValue(), "system");
    const auto spaceB = rewritten.root().member("Spaces").member("space-B");
    EXPECT_EQ(spaceB.member("Note").stringValue(), "B");
    EXPECT_EQ(spaceB.member("Default").member("Note").stringValue(), "B default");
    EXPECT_EQ(spaceB.member("Displays").member("B-display-2").member("Note").stringValue(), "B display 2");
    // No space may be added or dropped by the rewrite.
    EXPECT_EQ(rewritten.root().member("Spaces").memberKeys(), (std::vector<std::string> {"space-A", "space-B"}));
}

TEST_F(WallpaperStoreTest, TheNodeChoosesTheInstalledSaverByItsFileURL)
{
    const auto node = store.veskIdleNode();
    const auto content = node.root().member("Content");
    EXPECT_EQ(content.member("Shuffle").stringValue(), "$null");
    const auto choices = content.member("Choices");
    ASSERT_EQ(choices.size(), 1u);
    const auto choice = choices.item(0);
    EXPECT_EQ(choice.member("Provider").stringValue(), "com.apple.wallpaper.choice.screen-saver");
    EXPECT_EQ(choice.member("Files").type(), PlistNode::Type::Array);
    EXPECT_EQ(choice.member("Files").size(), 0u);

    // The data inside the choice is a whole binary property list, recognisable by its first eight
    // bytes, and has to be parsed a second time to reach the module.
    const auto configurationBytes = *choice.member("Configuration").dataValue();
    EXPECT_EQ(asText(configurationBytes).substr(0, 8), "bplist00");
    const auto configuration = *PropertyList::parse(configurationBytes);
    // The space in "Screen Savers" is encoded as "%20". The home path is put in as it stands, so
    // this relies on a temporary path that needs no encoding.
    EXPECT_EQ(configuration.root().member("module").member("relative").stringValue(),
        "file://" + home.path() + "/Library/Screen%20Savers/vesk.saver");

    EXPECT_EQ(node.root().member("LastSet").dateValue(), clock.now());
    EXPECT_EQ(node.root().member("LastUse").dateValue(), clock.now());
}

TEST_F(WallpaperStoreTest, TheStoreIsWrittenBinaryAndItsOriginalBytesAreBackedUp)
{
    const std::string xml = test::StoreFixtures::sevenSlotStore().toXml();
    // Starting from XML makes the two results distinguishable: the store changes to binary, while
    // the backup must still be the XML text.
    writeStore(xml);

    store.rewriteWallpaperStore();

    EXPECT_EQ(readFile(paths.storePath).substr(0, 8), "bplist00");
    ASSERT_EQ(backups(), (std::vector<std::string> {"wallpaper-store-backup-2024-05-01T09:30:00Z.plist"}));
    EXPECT_EQ(readFile(paths.backupFolder + "/" + backups().front()), xml);
}

TEST_F(WallpaperStoreTest, AStoreWithoutSlotsIsStillRewrittenAndBackedUp)
{
    auto bare = PropertyList::dictionary();
    bare.mutableRoot().setMember("Note", PropertyList::string("nothing to choose"));
    writeStore(bare.toXml());

    // Zero counts the slots changed and does not mean that the work was skipped: the store still
    // goes from XML to binary, with a backup made before.
    EXPECT_EQ(store.rewriteWallpaperStore(), 0);

    EXPECT_EQ(readFile(paths.storePath), asText(bare.toBinary()));
    EXPECT_EQ(backups().size(), 1u);
}

TEST_F(WallpaperStoreTest, SpacesAndDisplaysThatAreNoDictionariesAreLeftAlone)
{
    writeStore(test::StoreFixtures::storeWithStrayEntries());

    // The stray text and number are neither counted nor replaced, so the result is the same seven
    // as without them.
    EXPECT_EQ(store.rewriteWallpaperStore(), 7);

    const auto rewritten = storeOnDisk();
    const auto spaces = rewritten.root().member("Spaces");
    EXPECT_EQ(spaces.member("space-text").stringValue(), "not a space");
    EXPECT_EQ(spaces.member("space-A").member("Displays").member("display-number").numberValue(), 3.0);
    EXPECT_EQ(store.veskSlotCount(), 7);
}

TEST_F(WallpaperStoreTest, AnEarlierSaverNodeInTheDefaultSlotIsCopiedToEverySlotWithItsDates)
{
    auto original = test::StoreFixtures::sevenSlotStore();
    // This date differs from the clock's, so a newly made node in any slot would be noticed.
    const double earlier = 1'600'000'000.0;
    const auto earlierNode = test::StoreFixtures::saverIdleNode("file:///Users/old/Library/Screen%20Savers/vesk.saver", earlier);
    // A copy goes into the store, because the original node is compared with every slot at the
    // end.
    original.mutableRoot().member("SystemDefault").setMember("Idle", PropertyList::copyOf(earlierNode.root()));
    writeStore(original);

    EXPECT_EQ(store.rewriteWallpaperStore(), 7);

    const auto rewritten = storeOnDisk();
    // The slots keep the earlier node's path and dates: a saver node already in the default slot
    // is used as it is, in place of a fresh one.
    for (const auto& node : idleNodes(rewritten.root()))
        EXPECT_EQ(node, earlierNode.toXml());
}

TEST_F(WallpaperStoreTest, ARootThatIsNoDictionaryFailsAfterTheBackup)
{
    const std::string array = PropertyList::array().toXml();
    writeStore(array);

    // The call is wrapped by hand because both the message and the code are checked, and
    // EXPECT_THROW alone sees only the type.
    try {
        store.rewriteWallpaperStore();
        FAIL() << "no error";
    } catch (const InstallerError& error) {
        EXPECT_STREQ(error.what(), "Couldn't read the screensaver settings file of the wallpaper store.");
        EXPECT_EQ(error.code(), InstallerError::storeNotDictionary);
    }
    EXPECT_EQ(readFile(paths.storePath), array);
    ASSERT_EQ(backups().size(), 1u);
    // The backup is made before the root's type is looked at, so it exists although the rewrite
    // failed.
    EXPECT_EQ(readFile(paths.backupFolder + "/" + backups().front()), array);
}

TEST_F(WallpaperStoreTest, BytesThatAreNoPropertyListFailAfterTheBackup)
{
    writeStore("not a property list");

    EXPECT_THROW(store.rewriteWallpaperStore(), InstallerError);

    EXPECT_EQ(readFile(paths.storePath), "not a property list");
    EXPECT_EQ(backups().size(), 1u);
    // Counting does not throw on a store it cannot read; it reports zero slots.
    EXPECT_EQ(store.veskSlotCount(), 0);
}

TEST_F(WallpaperStoreTest, WithoutAStoreNothingIsWritten)
{
    // An absent store is no error. The rewrite returns 0 and creates neither a store nor an empty
    // backup folder.
    EXPECT_EQ(store.rewriteWallpaperStore(), 0);

    EXPECT_FALSE(fs::exists(paths.storePath));
    EXPECT_FALSE(fs::exists(paths.backupFolder));
    EXPECT_EQ(store.veskSlotCount(), 0);
}

TEST_F(WallpaperStoreTest, ABackupNeverOverwritesAnEarlierOneOfTheSameSecond)
{
    writeStore(test::StoreFixtures::sevenSlotStore());

    // The clock stands still, so both backups ask for the same name and the second gets "-2"
    // before its extension.
    store.rewriteWallpaperStore();
    store.rewriteWallpaperStore();

    // The numbered name sorts first, because "-" comes before "." in ASCII.
    EXPECT_EQ(backups(),
        (std::vector<std::string> {
            "wallpaper-store-backup-2024-05-01T09:30:00Z-2.plist",
            "wallpaper-store-backup-2024-05-01T09:30:00Z.plist",
        }));
}

class HostileStoreTest : public WallpaperStoreTest, public testing::WithParamInterface<test::StoreFixtures::HostileStore> {};

TEST_P(HostileStoreTest, IsRefusedAfterItsBackupAndLeftAsItWas)
{
    // The bytes are kept because they are compared twice afterwards, with the store and with its
    // backup.
    const std::string bytes = GetParam().bytes();
    writeStore(bytes);

    try {
        store.rewriteWallpaperStore();
        FAIL() << "no error";
    } catch (const InstallerError& error) {
        // The expected text is a std::string, so this compares contents and not pointers.
        EXPECT_EQ(error.what(), GetParam().errorFor(paths.storePath));
        EXPECT_EQ(error.code(), InstallerError::other);
    }
    EXPECT_EQ(readFile(paths.storePath), bytes);
    ASSERT_EQ(backups().size(), 1u);
    EXPECT_EQ(readFile(paths.backupFolder + "/" + backups().front()), bytes);
    // The count has to cope with the same bytes without an exception.
    EXPECT_EQ(store.veskSlotCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, HostileStoreTest, testing::ValuesIn(test::StoreFixtures::hostileStores()),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WallpaperStoreTest, AStoreLargerThanAnyPropertyListIsRefusedUnread)
{
    writeStore(test::StoreFixtures::sevenSlotStore());
    // Growing the file fills it with zero bytes up to one byte past the limit, so no huge store
    // has to be built in memory.
    fs::resize_file(paths.storePath, PropertyList::maxBytes + 1);

    // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
    // exception.
    EXPECT_THROW(
        try { store.rewriteWallpaperStore(); } catch (const InstallerError& error) {
            EXPECT_STREQ(error.what(), "The data couldn't be read because it isn't in the correct format.");
            throw;
        },
        InstallerError);

    EXPECT_EQ(fs::file_size(paths.storePath), PropertyList::maxBytes + 1);
    // Unlike the other refusals this one leaves no backup, since the size is checked before
    // anything is read or copied.
    EXPECT_TRUE(backups().empty());
    EXPECT_EQ(store.veskSlotCount(), 0);
}

// The node is given as a function, so each case builds its own when it runs.
struct IsVeskCase {
    const char* name;
    std::function<PropertyList()> node;
    bool expected;
};

// Wraps the choices in the "Content" and "Choices" levels of an idle node, in the order given.
// They are moved in, so the caller's list is used up.
PropertyList withChoices(std::vector<PropertyList> choices)
{
    auto array = PropertyList::array();
    for (auto& choice : choices)
        array.mutableRoot().append(std::move(choice));
    auto content = PropertyList::dictionary();
    content.mutableRoot().setMember("Choices", std::move(array));
    auto node = PropertyList::dictionary();
    node.mutableRoot().setMember("Content", std::move(content));
    return node;
}

PropertyList choiceWithConfiguration(PropertyList configuration)
{
    auto choice = PropertyList::dictionary();
    choice.mutableRoot().setMember("Configuration", std::move(configuration));
    return choice;
}

// Takes the single choice out of a complete saver node. The copy is needed because the node it
// belongs to is a temporary that ends with this statement.
PropertyList saverChoice(const std::string& relative)
{
    return PropertyList::copyOf(
        test::StoreFixtures::saverIdleNode(relative, 0).root().member("Content").member("Choices").item(0));
}

// Elements of a braced initialiser list are const and could only be copied into a vector, so the
// items are moved in one by one.
std::vector<PropertyList> list(PropertyList first)
{
    std::vector<PropertyList> items;
    items.push_back(std::move(first));
    return items;
}

std::vector<PropertyList> list(PropertyList first, PropertyList second)
{
    auto items = list(std::move(first));
    items.push_back(std::move(second));
    return items;
}

class IsVeskTest : public ::testing::TestWithParam<IsVeskCase> {};

TEST_P(IsVeskTest, RecognisesTheSaversOwnNode)
{
    // The built node is a temporary that lives until the end of the full expression, which is long
    // enough for the view of its root.
    EXPECT_EQ(WallpaperStore::isVesk(GetParam().node().root()), GetParam().expected);
}

// The saver is recognised by the last part of the URL, "vesk.saver", in any folder and with or
// without a slash at the end. The configuration has to be data: the same name as plain text does
// not count. It need not be the first choice, and one whose data is no property list is passed
// over. A choice that is no dictionary, however, makes the whole node fail, even with the saver
// after it.
INSTANTIATE_TEST_SUITE_P(Nodes, IsVeskTest,
    ::testing::Values(IsVeskCase {"Absent", [] { return PropertyList(nullptr); }, false},
        IsVeskCase {"EmptyDictionary", [] { return PropertyList::dictionary(); }, false},
        IsVeskCase {"InstalledSaver",
            [] { return test::StoreFixtures::saverIdleNode("file:///Users/a/Library/Screen%20Savers/vesk.saver", 0); }, true},
        IsVeskCase {"SaverInAnotherFolder",
            [] { return test::StoreFixtures::saverIdleNode("file:///opt/elsewhere/vesk.saver/", 0); }, true},
        IsVeskCase {"AnotherSaver",
            [] { return test::StoreFixtures::saverIdleNode("file:///Library/Screen%20Savers/Flurry.saver", 0); }, false},
        IsVeskCase {"SecondChoiceIsTheSaver",
            [] {
                // The single byte "x" cannot be parsed, so a match has to come from the second
                // choice.
                return withChoices(list(choiceWithConfiguration(PropertyList::data({'x'})), saverChoice("file:///a/vesk.saver")));
            },
            true},
        IsVeskCase {"ConfigurationIsText",
            [] { return withChoices(list(choiceWithConfiguration(PropertyList::string("vesk.saver")))); }, false},
        IsVeskCase {"ChoiceThatIsNoDictionary",
            [] { return withChoices(list(PropertyList::string("x"), saverChoice("file:///a/vesk.saver"))); }, false},
        IsVeskCase {"ContentThatIsNoDictionary",
            [] {
                // The text contains the saver's name, which shows that the structure is followed
                // and the node is not just searched for the name.
                auto node = PropertyList::dictionary();
                node.mutableRoot().setMember("Content", PropertyList::string("vesk.saver"));
                return node;
            },
            false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
