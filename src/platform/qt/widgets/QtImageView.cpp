/*
 * Renders a drawing once, when it is set, and afterwards paints from the stored image, clipped to
 * a rounded frame.
 */
#include "platform/qt/widgets/QtImageView.h"

#include "platform/qt/render/OffscreenImage.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vesk {

namespace {

constexpr double cornerRadius = 6;

}  // namespace

QtImageView::QtImageView(const Size& size, const QtFontBackend& fonts, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_fonts(fonts)
{
    setFixedSize(static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
}

void QtImageView::setImage(const Drawing& draw)
{
    m_image = drawOffscreenImage(m_size, m_fonts, draw);
    update();
}

void QtImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // Half a pixel in, the 1 wide pen centred on this path fills whole pixels instead of losing
    // its outer half at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    outline.addRoundedRect(frame, cornerRadius, cornerRadius);
    painter.setClipPath(outline);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), m_image);
    // The clip follows the same path, so it would cut off the outer half of the border.
    painter.setClipping(false);
    painter.setPen(QPen(QColor::fromRgbF(0.25f, 0.25f, 0.25f), 1));
    painter.drawPath(outline);
}

}  // namespace vesk
