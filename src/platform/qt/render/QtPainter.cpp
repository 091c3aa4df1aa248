/*
 * Carries out paint operations on a QPainter: paint() picks the draw overload for the operation's
 * type, which flips the geometry and converts the colour.
 */
#include "platform/qt/render/QtPainter.h"

#include "platform/qt/render/QtColor.h"
#include "platform/qt/render/QtFontBackend.h"

#include <QPainter>
#include <QPen>

namespace vesk {

QtPainter::QtPainter(QPainter& painter, const QtFontBackend& fonts, double height)
    : m_painter(painter)
    , m_fonts(fonts)
    , m_flip(height)
{
    m_painter.setRenderHint(QPainter::Antialiasing);
}

void QtPainter::paint(const PaintOp& op)
{
    std::visit([this](const auto& drawn) { draw(drawn); }, op);
}

void QtPainter::draw(const FillOp& fill)
{
    m_painter.fillRect(m_flip.toQt(fill.rect), toQColor(fill.color));
}

void QtPainter::draw(const TextOp& text)
{
    const QPointF baseline = m_flip.toQt(text.baseline(m_fonts.descender(text.font)));
    // The outlines already have y growing downward from the baseline, so only the baseline point
    // is flipped.
    m_painter.fillPath(m_fonts.textPath(text.font, text.text).translated(baseline), toQColor(text.color));
}

void QtPainter::draw(const EllipseOp& ellipse)
{
    QPen pen(toQColor(ellipse.color));
    // The stroke is centred on the outline, so half its width falls outside the rectangle.
    pen.setWidthF(ellipse.lineWidth);
    m_painter.save();
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawEllipse(m_flip.toQt(ellipse.rect));
    m_painter.restore();
}

}  // namespace vesk
