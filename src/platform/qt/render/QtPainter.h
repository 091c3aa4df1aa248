#pragma once

#include "platform/qt/render/YFlip.h"
#include "platform/view/Painter.h"

class QPainter;

namespace vesk {

class QtFontBackend;

// A Painter on a QPainter, for a view `height` units high: the view's coordinates are flipped
// onto Qt's here, once; the QPainter's own transform may add a translation (a layer's crop),
// never a flip.
class QtPainter final : public Painter {
public:
    QtPainter(QPainter& painter, const QtFontBackend& fonts, double height);

    void paint(const PaintOp& op) override;

private:
    void draw(const FillOp& fill);
    void draw(const TextOp& text);
    void draw(const EllipseOp& ellipse);

    QPainter& m_painter;
    const QtFontBackend& m_fonts;
    YFlip m_flip;
};

}  // namespace vesk
