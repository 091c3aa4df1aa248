/*
 * Maintains a tree in which each parent owns its subviews and m_superview is a plain pointer back
 * up. A content change marks the view itself, while the composite mark is set on the root, found
 * by climbing the superviews. Size changes travel down the tree through the autoresizing masks,
 * and the move hooks run after the links have been updated.
 */
#include "platform/view/View.h"

#include <algorithm>

namespace vesk {

View::View(const Rect& frame)
    : m_frame(frame)
{}

View::~View() = default;

void View::setFrame(const Rect& frame)
{
    setFrameOrigin(frame.origin);
    setFrameSize(frame.size);
}

void View::setFrameSize(const Size& size)
{
    const Size old = m_frame.size;
    if (old == size)
        return;
    // Stored before the subviews are told, because they read the new size from this view's frame
    // and receive just the old one.
    m_frame.size = size;
    for (const auto& subview : m_subviews)
        subview->resizeWithOldSuperviewSize(old);
    setNeedsDisplay();
}

void View::setFrameOrigin(const Point& origin)
{
    if (m_frame.origin == origin)
        return;
    m_frame.origin = origin;
    markTreeNeedsComposite();
}

void View::resizeWithOldSuperviewSize(const Size& oldSuperviewSize)
{
    if (!m_superview || m_autoresizingMask == NotSizable)
        return;
    const Size now = m_superview->frame().size;
    Size size = m_frame.size;
    // A sizable dimension takes up the superview's whole change: a width of 80 becomes 130 when
    // the superview goes from 100 to 150. Shrinking it from 100 to 10 would give -10, which is cut
    // to 0.
    if (m_autoresizingMask & WidthSizable)
        size.width = std::max(0.0, size.width + now.width - oldSuperviewSize.width);
    if (m_autoresizingMask & HeightSizable)
        size.height = std::max(0.0, size.height + now.height - oldSuperviewSize.height);
    setFrameSize(size);
}

void View::setAlpha(double alpha)
{
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    markTreeNeedsComposite();
}

void View::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    markTreeNeedsComposite();
}

void View::setLayerBackgroundColor(const std::optional<Color>& color)
{
    m_layerBackgroundColor = color;
    setNeedsDisplay();
}

void View::setNeedsDisplay(bool needsDisplay)
{
    m_needsDisplay = needsDisplay;
    // Clearing the content mark leaves the root's composite mark as it stands.
    if (needsDisplay)
        markTreeNeedsComposite();
}

std::unique_ptr<View> View::removeFromSuperview()
{
    View* parent = m_superview;
    if (!parent)
        return nullptr;
    auto& siblings = parent->m_subviews;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& v) { return v.get() == this; });
    // Ownership is taken out before the erase, which would otherwise leave nothing to return; the
    // hooks below then run on a live, already detached view.
    std::unique_ptr<View> self = std::move(*it);
    siblings.erase(it);
    parent->markTreeNeedsComposite();
    m_superview = nullptr;
    viewDidMoveToSuperview();
    notifyMovedToWindow();
    return self;
}

void View::adoptSubview(std::unique_ptr<View> view)
{
    view->m_superview = this;
    View* added = view.get();
    m_subviews.push_back(std::move(view));
    markTreeNeedsComposite();
    added->viewDidMoveToSuperview();
    added->notifyMovedToWindow();
}

Window* View::window() const
{
    // The window is looked up at the root each time, so subviews need no update when it changes.
    const View* root = this;
    while (root->m_superview)
        root = root->m_superview;
    return root->m_window;
}

void View::setWindow(Window* window)
{
    m_window = window;
    markTreeNeedsComposite();
    notifyMovedToWindow();
}

void View::notifyMovedToWindow()
{
    viewDidMoveToWindow();
    for (const auto& subview : m_subviews)
        subview->notifyMovedToWindow();
}

void View::markTreeNeedsComposite()
{
    View* root = this;
    while (root->m_superview)
        root = root->m_superview;
    root->m_treeNeedsComposite = true;
}

void View::draw(Painter&)
{}

}  // namespace vesk
