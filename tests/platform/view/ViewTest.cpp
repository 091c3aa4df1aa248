/*
 * Checks the view tree: how sizes, redraw marks and the window pass between a view and its
 * subviews, and who owns a view when it is added or removed. The tests build small trees and keep
 * raw pointers to the children that addSubview has taken over. A counting view records the move
 * notifications, and a stub window stands for a real one.
 */
#include "platform/view/View.h"

#include "platform/view/Window.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Counts calls to the two protected hooks, so a test can tell how often a view was notified.
class RecordingView : public View {
public:
    using View::View;
    int movedToSuperview = 0;
    int movedToWindow = 0;

protected:
    void viewDidMoveToSuperview() override { ++movedToSuperview; }
    void viewDidMoveToWindow() override { ++movedToWindow; }
};

// Implements what Window demands with fixed answers; the window test uses little more than its
// address.
class StubWindow : public Window {
public:
    Rect frame() const override { return {0, 0, 100, 100}; }
    void setFrame(const Rect&) override {}
    std::optional<ScreenInfo> screen() const override { return std::nullopt; }
    std::vector<ScreenInfo> screens() const override { return {}; }
};

TEST(View, AutoresizingFollowsTheSuperviewsSize)
{
    View root({0, 0, 200, 100});
    auto* both = root.addSubview(std::make_unique<View>(Rect {10, 10, 180, 80}));
    both->setAutoresizingMask(View::WidthSizable | View::HeightSizable);
    auto* fixed = root.addSubview(std::make_unique<View>(Rect {0, 0, 50, 50}));
    auto* wide = root.addSubview(std::make_unique<View>(Rect {0, 0, 50, 50}));
    wide->setAutoresizingMask(View::WidthSizable);

    root.setFrameSize({300, 150});
    // The root grows by 100 and 50, and a sizable dimension takes the whole growth: 180 + 100 =
    // 280 and 80 + 50 = 130, with the origin unchanged.
    EXPECT_EQ(both->frame(), (Rect {10, 10, 280, 130}));
    EXPECT_EQ(fixed->frame(), (Rect {0, 0, 50, 50}));
    EXPECT_EQ(wide->frame(), (Rect {0, 0, 150, 50}));
    EXPECT_EQ(root.bounds(), (Rect {0, 0, 300, 150}));
}

TEST(View, ChangesMarkTheTreeForCompositingAndContentOnlyWhenAsked)
{
    View root({0, 0, 100, 100});
    auto* child = root.addSubview(std::make_unique<View>(Rect {0, 0, 10, 10}));
    // Clears the redraw and compositing marks first, so whatever is marked later comes from the
    // calls under test.
    child->didDraw();
    root.clearTreeNeedsComposite();

    child->setAlpha(0.5);
    EXPECT_TRUE(root.treeNeedsComposite());
    EXPECT_FALSE(child->needsDisplay());
    root.clearTreeNeedsComposite();

    // These three set values the child already has, which must not cause a new compositing pass.
    child->setAlpha(0.5);
    child->setHidden(false);
    child->setFrameOrigin({0, 0});
    EXPECT_FALSE(root.treeNeedsComposite());

    child->setNeedsDisplay();
    EXPECT_TRUE(child->needsDisplay());
    EXPECT_TRUE(root.treeNeedsComposite());
}

TEST(View, RemovingHandsTheViewBackAndTellsIt)
{
    View root;
    auto owned = std::make_unique<RecordingView>();
    auto* child = root.addSubview(std::move(owned));
    EXPECT_EQ(child->superview(), &root);
    EXPECT_EQ(child->movedToSuperview, 1);

    // The returned pointer now owns the view; were it dropped, child would dangle in the checks
    // below.
    std::unique_ptr<View> removed = child->removeFromSuperview();
    EXPECT_EQ(removed.get(), child);
    EXPECT_TRUE(root.subviews().empty());
    EXPECT_EQ(child->superview(), nullptr);
    // The hook runs on removal too, when the superview is already null, so an override can't
    // assume it has one.
    EXPECT_EQ(child->movedToSuperview, 2);
}

TEST(View, WindowReachesTheWholeTree)
{
    StubWindow window;
    View root;
    auto* child = root.addSubview(std::make_unique<RecordingView>());
    root.setWindow(&window);
    EXPECT_EQ(child->window(), &window);
    // The count starts before the view joins the tree, so it covers addSubview as well as
    // setWindow.
    EXPECT_EQ(child->movedToWindow, 2);
    root.setWindow(nullptr);
    EXPECT_EQ(child->window(), nullptr);
}

TEST(View, LifetimeExpiresWithTheView)
{
    // A weak pointer doesn't keep its target alive, so code that outlives a view can use it to
    // learn that the view is gone.
    std::weak_ptr<const void> lifetime;
    {
        View view;
        lifetime = view.lifetime();
        EXPECT_FALSE(lifetime.expired());
    }
    EXPECT_TRUE(lifetime.expired());
}

}  // namespace
}  // namespace vesk
