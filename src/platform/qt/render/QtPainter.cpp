#include "platform/qt/render/QtPainter.h"

#include "platform/qt/render/QtColor.h"
#include "platform/qt/render/QtFontBackend.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace vesk {

QtPainter::QtPainter(QPainter& painter, const QtFontBackend& fonts, double height)
    : m_painter(painter)
    , m_fonts(fonts)
    , m_height(height)
{
    m_painter.setRenderHint(QPainter::Antialiasing);
}

void QtPainter::fillRect(const Rect& rect, const Color& color)
{
    m_painter.fillRect(QRectF(rect.minX(), flippedY(rect.maxY()), rect.width(), rect.height()), toQColor(color));
}

void QtPainter::drawText(std::string_view text, const Point& origin, const Font& font, const Color& color)
{
    const double baseline = origin.y + std::abs(m_fonts.descender(font));
    const QPainterPath path = m_fonts.textPath(font, text).translated(origin.x, flippedY(baseline));
    m_painter.fillPath(path, toQColor(color));
}

void QtPainter::strokeEllipse(const Rect& rect, double lineWidth, const Color& color)
{
    QPen pen(toQColor(color));
    pen.setWidthF(lineWidth);
    m_painter.save();
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawEllipse(QRectF(rect.minX(), flippedY(rect.maxY()), rect.width(), rect.height()));
    m_painter.restore();
}

}  // namespace vesk
