/*
 * Checks a notification center by registering callbacks under names, posting those names and
 * comparing what was heard. The callbacks append their labels to one shared list, so the list
 * shows both who was called and in which order. The tests compare it right after post returns, so
 * delivery has to happen inside that call.
 */
#include "platform/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

class NotificationCenterTest : public testing::Test {
protected:
    NotificationCenter center;
    std::vector<std::string> delivered;
    // Only the addresses of these two members are used, as the owner passed to addObserver and
    // removeObserver. Both hold 0, so owners must be told apart by address and not by value.
    const int first = 0;
    const int second = 0;
};

TEST_F(NotificationCenterTest, PostReachesTheObserversOfThatNameInOrderAtOnce)
{
    center.addObserver("app.vesk.settingsChanged", &first, [this] { delivered.push_back("first"); });
    center.addObserver("app.vesk.other", &first, [this] { delivered.push_back("other"); });
    center.addObserver("app.vesk.settingsChanged", &second, [this] { delivered.push_back("second"); });

    center.post("app.vesk.settingsChanged");

    EXPECT_EQ(delivered, (std::vector<std::string> {"first", "second"}));
}

TEST_F(NotificationCenterTest, RemovedOwnerHearsNothingMore)
{
    center.addObserver("n", &first, [this] { delivered.push_back("first"); });
    center.addObserver("m", &first, [this] { delivered.push_back("first m"); });
    center.addObserver("n", &second, [this] { delivered.push_back("second"); });
    // One removal by owner has to cover both names, n and m.
    center.removeObserver(&first);

    center.post("n");
    center.post("m");

    EXPECT_EQ(delivered, (std::vector<std::string> {"second"}));
}

TEST_F(NotificationCenterTest, AnObserverRemovedDuringAPostIsSkipped)
{
    center.addObserver("n", &first, [this] {
        delivered.push_back("first");
        // The second observer is still registered when this post begins, so the removal must take
        // effect within the running post.
        center.removeObserver(&second);
    });
    center.addObserver("n", &second, [this] { delivered.push_back("second"); });

    center.post("n");
    center.post("n");

    EXPECT_EQ(delivered, (std::vector<std::string> {"first", "first"}));
}

TEST_F(NotificationCenterTest, AnObserverMayRemoveItselfAndAddOthersWhileCalled)
{
    center.addObserver("n", &first, [this] {
        delivered.push_back("first");
        // The lambda still uses its captured this after removing itself, so the center must keep
        // the callable alive until it returns. The observer added next is first heard in the
        // following post.
        center.removeObserver(&first);
        center.addObserver("n", &second, [this] { delivered.push_back("second"); });
    });

    center.post("n");
    EXPECT_EQ(delivered, (std::vector<std::string> {"first"}));
    center.post("n");
    EXPECT_EQ(delivered, (std::vector<std::string> {"first", "second"}));
}

TEST_F(NotificationCenterTest, PostWithoutObserversDoesNothing)
{
    center.post("nobody.listens");
    EXPECT_TRUE(delivered.empty());
}

}  // namespace
}  // namespace vesk
