#pragma once

#include "platform/view/View.h"
#include "platform/view/Window.h"

namespace vesk {

class QtViewRenderer;

// Where a principal view is shown: the window as the view sees it, and what puts the view's
// rendered frames on screen (or keeps them, off-screen).
class Surface : public Window {
public:
    // Shows the tree of `root` here, sized to this surface; the surface resizes it from then on.
    void setContent(View& root)
    {
        m_root = &root;
        root.setFrameSize(frame().size);
        root.setWindow(this);
    }

    // Renders what changed in the tree under `root` with `renderer` and shows it; whether
    // anything was painted.
    virtual bool renderChanges(QtViewRenderer& renderer, View& root) = 0;

protected:
    // For implementations: the place changed its size by itself.
    void contentDidResize(const Size& size)
    {
        if (m_root)
            m_root->setFrameSize(size);
    }

    // For implementations: the place lost its pixels (an expose). Marking the tree brings the
    // next frame at once, however long the host would otherwise sleep.
    void contentNeedsShowingAgain()
    {
        if (m_root)
            m_root->setNeedsDisplay();
    }

private:
    View* m_root = nullptr;
};

}  // namespace vesk
