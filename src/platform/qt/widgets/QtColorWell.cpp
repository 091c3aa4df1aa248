#include "platform/qt/widgets/QtColorWell.h"

#include "platform/qt/render/QtColor.h"

#include <QColorDialog>
#include <QPainter>

namespace vesk {

QtColorWell::QtColorWell(RowHandle::Action action, std::string chooserTitle, QWidget* parent)
    : QPushButton(parent)
    , m_action(std::move(action))
    , m_chooserTitle(QString::fromStdString(chooserTitle))
{
    setFixedSize(width, height);
    connect(this, &QPushButton::clicked, this, [this] { chooseColor(); });
}

void QtColorWell::setColor(const Color& color)
{
    m_color = color;
    update();
}

void QtColorWell::chooseColor()
{
    const QColor current = toQColor(m_color);
    const QColor chosen = QColorDialog::getColor(current, this, m_chooserTitle, QColorDialog::ShowAlphaChannel);
    if (!chosen.isValid())
        return;
    setColor({chosen.redF(), chosen.greenF(), chosen.blueF(), chosen.alphaF()});
    m_action();
}

void QtColorWell::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(5, 5, -5, -5);
    painter.fillRect(swatch, toQColor(m_color));
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.35f));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

}  // namespace vesk
