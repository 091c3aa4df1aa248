#pragma once

#include "platform/view/Painter.h"
#include "platform/view/View.h"

#include <functional>
#include <utility>

namespace vesk::test {

// A view that draws whatever it is given.
class DrawingView : public View {
public:
    DrawingView(const Rect& frame, std::function<void(Painter&)> drawing)
        : View(frame)
        , m_drawing(std::move(drawing))
    {}
    void draw(Painter& painter) override { m_drawing(painter); }

private:
    std::function<void(Painter&)> m_drawing;
};

}  // namespace vesk::test
