/*
 * Exercises comparison of whole trees, writing to the binary form and reading files with a size
 * limit. One sample document is built twice; each case changes one copy and expects the comparison
 * to notice. The binary tests rely on that comparison to show that a written tree comes back the
 * same, and they expect no bytes at all for text that would come back altered.
 */
#include "platform/plist/PropertyList.h"

#include "platform/plist/MutablePlistNode.h"
#include "support/HostilePlists.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

namespace vesk {
namespace {

using test::HostilePlists::bytesOf;
using test::HostilePlists::xmlDictionary;

// A dictionary holding one of every kind of node, nested.
PropertyList everyKind()
{
    auto array = PropertyList::array();
    array.mutableRoot().append(PropertyList::string("café"));
    array.mutableRoot().append(PropertyList::integer(-3));
    // The zero byte shows whether data is handled by its length and not as a C string.
    array.mutableRoot().append(PropertyList::data({0, 1, 2}));
    auto document = PropertyList::dictionary();
    document.mutableRoot().setMember("Spaces", std::move(array));
    document.mutableRoot().setMember("LastSet", PropertyList::date(1'714'555'800.5));
    document.mutableRoot().setMember("Inner", PropertyList::dictionary());
    document.mutableRoot().member("Inner").setMember("Note", PropertyList::string("x"));
    // Each call builds a separate document, so changing one leaves another untouched.
    return document;
}

struct ChangeCase {
    const char* name;
    // The node is passed by value, yet changes made through it reach the document it came from.
    std::function<void(MutablePlistNode)> change;
};

class SameTreeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(SameTreeTest, ADifferenceAnywhereMakesTheTreesDiffer)
{
    const auto original = everyKind();
    auto changed = everyKind();
    // Shows that two fresh builds are equal, so a later difference can only come from the change.
    ASSERT_TRUE(changed.root().sameTreeAs(original.root()));

    GetParam().change(changed.mutableRoot());

    // Compared both ways round, because a comparison that walks only one side's members would miss
    // an extra one on the other side.
    EXPECT_FALSE(changed.root().sameTreeAs(original.root()));
    EXPECT_FALSE(original.root().sameTreeAs(changed.root()));
}

// The changes are kept small to catch loose comparisons: the data holds the same single byte as
// the text it replaces, and the date moves by a quarter of a second, from 800.5 to 800.25.
INSTANTIATE_TEST_SUITE_P(Changes, SameTreeTest,
    testing::Values(ChangeCase {"NestedText",
                        [](MutablePlistNode root) { root.member("Inner").setMember("Note", PropertyList::string("y")); }},
        ChangeCase {
            "TypeOfAValue", [](MutablePlistNode root) { root.member("Inner").setMember("Note", PropertyList::data({'x'})); }},
        ChangeCase {
            "ExtraMember", [](MutablePlistNode root) { root.member("Inner").setMember("Other", PropertyList::string("x")); }},
        ChangeCase {"ExtraItem", [](MutablePlistNode root) { root.member("Spaces").append(PropertyList::string("x")); }},
        ChangeCase {"Date", [](MutablePlistNode root) { root.setMember("LastSet", PropertyList::date(1'714'555'800.25)); }},
        ChangeCase {"RenamedKey",
            [](MutablePlistNode root) {
                // Replaces the whole inner dictionary. Its key has the same length and its value
                // is the same, so only the key's last letter differs.
                auto inner = PropertyList::dictionary();
                inner.mutableRoot().setMember("Nots", PropertyList::string("x"));
                root.setMember("Inner", std::move(inner));
            }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PropertyListTest, MembersInAnotherOrderMakeAnotherTree)
{
    auto ab = PropertyList::dictionary();
    ab.mutableRoot().setMember("a", PropertyList::integer(1));
    ab.mutableRoot().setMember("b", PropertyList::integer(2));
    auto ba = PropertyList::dictionary();
    ba.mutableRoot().setMember("b", PropertyList::integer(2));
    ba.mutableRoot().setMember("a", PropertyList::integer(1));

    // Order counts although both dictionaries hold the same pairs, so a caller must not use this
    // to ask whether two dictionaries mean the same.
    EXPECT_FALSE(ab.root().sameTreeAs(ba.root()));
}

TEST(PropertyListTest, ATreeReadsBackFromItsBinaryForm)
{
    const auto document = everyKind();

    // Gives the bytes only if they read back as the same tree, otherwise nothing.
    const auto bytes = document.toBinaryThatReadsBack();

    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, document.toBinary());
    EXPECT_TRUE(PropertyList::parse(*bytes)->root().sameTreeAs(document.root()));
}

TEST(PropertyListTest, NotANumberReadsBackAsItself)
{
    auto document = PropertyList::parse(bytesOf("<plist><array><real>nan</real><real>0.1</real></array></plist>"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(std::isnan(*document->root().item(0).numberValue()));

    // NaN is not equal to itself under ==, so a check comparing reals that way would refuse this
    // document.
    EXPECT_TRUE(document->toBinaryThatReadsBack());
}

struct MangledCase {
    const char* name;
    std::string key;
    std::string value;
};

class MangledTextTest : public testing::TestWithParam<MangledCase> {};

// libplist's binary writer turns text that is not UTF-8 into other text, or into bytes it cannot
// parse itself.
TEST_P(MangledTextTest, TextThatIsNotUtf8HasNoBinaryFormThatReadsBack)
{
    // Parsing accepts the bad text, so the refusal has to come when the binary form is made.
    const auto document = PropertyList::parse(bytesOf(xmlDictionary(GetParam().key, GetParam().value)));
    ASSERT_TRUE(document);

    EXPECT_FALSE(document->toBinaryThatReadsBack());
}

// 0xE5 and 0xE9 each begin a three-byte UTF-8 sequence that is missing here, and 0x80 may only
// continue one. Both a key and values are tried.
INSTANTIATE_TEST_SUITE_P(Texts, MangledTextTest,
    testing::Values(MangledCase {"KeyOfALoneLeadByte", "\xE5", "x"},
        MangledCase {"ValueEndingInALoneLeadByte", "Note", "caf\xE9"},
        MangledCase {"ValueWithAStrayContinuationByte", "Note", "a\x80z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PropertyListTest, AFileLargerThanTheLimitIsNotRead)
{
    const test::TemporaryFolder folder;
    const std::string path = folder.path() + "/limit.plist";
    const Data bytes = everyKind().toBinary();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    // The limit is inclusive: a file of exactly that many bytes is read.
    EXPECT_FALSE(PropertyList::readFile(path, bytes.size() - 1));
    EXPECT_TRUE(PropertyList::readFile(path, bytes.size()));
}

}  // namespace
}  // namespace vesk
