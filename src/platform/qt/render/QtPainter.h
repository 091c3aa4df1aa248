#pragma once

#include "platform/view/Painter.h"

class QPainter;

namespace vesk {

class QtFontBackend;

// A Painter on a QPainter. The view's coordinates (origin bottom left, y up) are flipped here,
// once, onto Qt's (origin top left, y down) for a view `height` units high; the QPainter's own
// transform may add a translation (a layer's crop), never a flip.
class QtPainter final : public Painter {
public:
    QtPainter(QPainter& painter, const QtFontBackend& fonts, double height);

    void fillRect(const Rect& rect, const Color& color) override;
    void drawText(std::string_view text, const Point& origin, const Font& font, const Color& color) override;
    void strokeEllipse(const Rect& rect, double lineWidth, const Color& color) override;

private:
    [[nodiscard]] double flippedY(double y) const { return m_height - y; }

    QPainter& m_painter;
    const QtFontBackend& m_fonts;
    double m_height;
};

}  // namespace vesk
