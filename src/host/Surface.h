#pragma once

#include "platform/view/View.h"
#include "platform/view/Window.h"

#include <QImage>

namespace vesk {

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

    // The image the next frame is rendered into, `size` pixels big. A canvas that is new (or
    // was made anew) holds nothing yet. By default the renderer makes and sizes it itself.
    [[nodiscard]] virtual QImage& canvas(const QSize&) { return m_canvas; }
    // Shows the frame just rendered into the canvas: the whole tree, at the root view's size.
    virtual void present(const QImage& frame) = 0;

protected:
    // For implementations: the place changed its size by itself.
    void contentDidResize(const Size& size)
    {
        if (m_root)
            m_root->setFrameSize(size);
    }

private:
    View* m_root = nullptr;
    QImage m_canvas;
};

}  // namespace vesk
