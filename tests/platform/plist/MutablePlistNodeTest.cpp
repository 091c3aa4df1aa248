/*
 * Exercises changes to a property list through nodes that point into the document. A test builds a
 * document, changes it through its mutable root and then reads it through the plain root, so
 * changes made by one route must be visible by the other. Wrong types, copies and a round trip
 * through the binary form are covered too.
 */
#include "platform/plist/MutablePlistNode.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(MutablePlistNodeTest, ReplacingAMemberKeepsTheOrderOfTheOthers)
{
    auto document = PropertyList::dictionary();
    auto root = document.mutableRoot();
    root.setMember("first", PropertyList::string("1"));
    root.setMember("Idle", PropertyList::string("old"));
    root.setMember("last", PropertyList::string("3"));

    // Replacing must reuse the old position; removing and appending would put Idle after last. The
    // new value may also have another type.
    root.setMember("Idle", PropertyList::integer(7));

    EXPECT_EQ(document.root().memberKeys(), (std::vector<std::string> {"first", "Idle", "last"}));
    EXPECT_EQ(document.root().member("Idle").numberValue(), 7.0);
}

TEST(MutablePlistNodeTest, NestedNodesChangeInPlace)
{
    auto inner = PropertyList::dictionary();
    auto document = PropertyList::dictionary();
    // The inner document is moved in, so from here on it is reached only through its parent.
    document.mutableRoot().setMember("Spaces", std::move(inner));

    document.mutableRoot().member("Spaces").setMember("space", PropertyList::array());
    // The path is looked up afresh from the root, which shows that the earlier change landed in
    // the document and not in a temporary.
    document.mutableRoot().member("Spaces").member("space").append(PropertyList::string("a"));

    EXPECT_EQ(document.root().member("Spaces").member("space").item(0).stringValue(), "a");
}

TEST(MutablePlistNodeTest, ChangesToNodesOfTheWrongTypeAreIgnored)
{
    auto document = PropertyList::string("text");

    // Neither call reports an error: a string has no members or items, so it stays as it was.
    document.mutableRoot().setMember("key", PropertyList::string("x"));
    document.mutableRoot().append(PropertyList::string("x"));

    EXPECT_EQ(document.root().stringValue(), "text");
    // A lookup on the wrong type gives a null node, which callers can test for.
    EXPECT_TRUE(document.mutableRoot().member("key").isNull());
}

TEST(MutablePlistNodeTest, ACopyIsIndependentOfItsOriginal)
{
    auto original = PropertyList::dictionary();
    original.mutableRoot().setMember("a", PropertyList::string("1"));
    auto copy = PropertyList::copyOf(original.root());

    // The change comes after the copy was taken, so a copy sharing nodes would show 2.
    original.mutableRoot().setMember("a", PropertyList::string("2"));

    EXPECT_EQ(copy.root().member("a").stringValue(), "1");
}

TEST(MutablePlistNodeTest, DatesAndDataSurviveTheBinaryForm)
{
    // The quarter second shows that fractions survive, not just whole seconds.
    auto document = PropertyList::dictionary();
    document.mutableRoot().setMember("LastSet", PropertyList::date(1'714'555'800.25));
    document.mutableRoot().setMember("Configuration", PropertyList::data({1, 2, 3}));

    const auto reread = PropertyList::parse(document.toBinary());

    ASSERT_TRUE(reread);
    EXPECT_DOUBLE_EQ(*reread->root().member("LastSet").dateValue(), 1'714'555'800.25);
    EXPECT_EQ(reread->root().member("Configuration").dataValue(), (Data {1, 2, 3}));
}

}  // namespace
}  // namespace vesk
