#pragma once

#include "platform/values/Color.h"
#include "platform/view/Geometry.h"
#include "platform/view/MenuItem.h"

#include <memory>
#include <optional>
#include <vector>

namespace vesk {

class Painter;
class Window;

// A node of the view tree. Each view's content is drawn by `draw` into a cached layer that is
// redrawn only after `setNeedsDisplay`; frame, alpha and hidden changes only recomposite.
// Coordinates have their origin at the bottom left, y growing upward; a frame is in the
// superview's coordinates.
class View {
public:
    enum Autoresizing : unsigned {
        NotSizable = 0,
        WidthSizable = 1 << 0,
        HeightSizable = 1 << 1,
    };

    explicit View(const Rect& frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    [[nodiscard]] const Rect& frame() const { return m_frame; }
    [[nodiscard]] Rect bounds() const { return {{0, 0}, m_frame.size}; }
    void setFrame(const Rect& frame);
    virtual void setFrameSize(const Size& size);
    void setFrameOrigin(const Point& origin);
    // Called on each subview when its superview's size changed; applies the autoresizing mask.
    virtual void resizeWithOldSuperviewSize(const Size& oldSuperviewSize);

    [[nodiscard]] unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }

    [[nodiscard]] double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    [[nodiscard]] bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);

    [[nodiscard]] const std::optional<Color>& layerBackgroundColor() const { return m_layerBackgroundColor; }
    void setLayerBackgroundColor(const std::optional<Color>& color);

    [[nodiscard]] bool needsDisplay() const { return m_needsDisplay; }
    void setNeedsDisplay(bool needsDisplay = true);

    [[nodiscard]] View* superview() const { return m_superview; }
    [[nodiscard]] const std::vector<std::unique_ptr<View>>& subviews() const { return m_subviews; }
    template<typename T>
    T* addSubview(std::unique_ptr<T> view)
    {
        T* added = view.get();
        adoptSubview(std::move(view));
        return added;
    }
    // Detaches this view from its superview and hands it back (drop it to destroy it).
    std::unique_ptr<View> removeFromSuperview();

    // The window of the tree's root, if the tree is shown in one.
    [[nodiscard]] Window* window() const;
    // Only for a root view: the host shows the tree in `window` (or in none).
    void setWindow(Window* window);

    [[nodiscard]] const std::vector<MenuItem>& contextMenu() const { return m_contextMenu; }
    void setContextMenu(std::vector<MenuItem> items) { m_contextMenu = std::move(items); }

    // Expires when the view is destroyed: delayed work and completions hold this instead of
    // the view and skip their step once it has expired.
    [[nodiscard]] std::weak_ptr<const void> lifetime() const { return m_lifetime; }

    // Whether anything in the tree changed since the host last composited it (root only).
    [[nodiscard]] bool treeNeedsComposite() const { return m_treeNeedsComposite; }
    void clearTreeNeedsComposite() { m_treeNeedsComposite = false; }
    // Clears the content mark after the renderer drew this view.
    void didDraw() { m_needsDisplay = false; }

    virtual void draw(Painter& painter);

protected:
    virtual void viewDidMoveToSuperview() {}
    virtual void viewDidMoveToWindow() {}

private:
    void adoptSubview(std::unique_ptr<View> view);
    void markTreeNeedsComposite();
    void notifyMovedToWindow();

    Rect m_frame;
    unsigned m_autoresizingMask = NotSizable;
    double m_alpha = 1;
    bool m_hidden = false;
    bool m_needsDisplay = true;
    bool m_treeNeedsComposite = true;
    std::optional<Color> m_layerBackgroundColor;
    View* m_superview = nullptr;
    Window* m_window = nullptr;
    std::vector<std::unique_ptr<View>> m_subviews;
    std::vector<MenuItem> m_contextMenu;
    std::shared_ptr<const void> m_lifetime = std::make_shared<int>(0);
};

}  // namespace vesk
