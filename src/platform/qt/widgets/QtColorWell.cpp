/*
 * Shows a colour as a swatch on a button and keeps its spoken name in step with it. A click opens
 * a dialog, and a colour accepted there goes through setColor, which stores, renames and repaints,
 * before the action runs. A setColor from other code takes the same path without the action.
 */
#include "platform/qt/widgets/QtColorWell.h"

#include "platform/qt/render/QtColor.h"

#include <QColorDialog>
#include <QPainter>

#include <algorithm>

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
    nameAfterColor();
    update();
}

void QtColorWell::setLabel(const QString& label)
{
    m_label = label;
    nameAfterColor();
}

void QtColorWell::nameAfterColor()
{
    const QColor shown = toQColor(m_color);
    QString name = m_label.isEmpty() ? shown.name().toUpper() : m_label + u' ' + shown.name().toUpper();
    const QStringList known = QColor::colorNames();
    // rgb() leaves out alpha, so "transparent" would compare equal to black and is skipped. Where
    // two names share a value, as aqua and cyan do, the first in Qt's list wins.
    const auto named = std::find_if(known.begin(), known.end(),
        [&](const QString& each) { return QColor(each).rgb() == shown.rgb() && each != QStringLiteral("transparent"); });
    if (named != known.end())
        name += QStringLiteral(" (") + *named + u')';
    setAccessibleName(name);
}

void QtColorWell::chooseColor()
{
    auto* dialog = new QColorDialog(toQColor(m_color), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(m_chooserTitle);
    dialog->setOption(QColorDialog::ShowAlphaChannel);
    // Qt's own dialog, not the desktop's, so that it can share the window's dark palette.
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setPalette(window()->palette());
    dialog->setWindowModality(Qt::WindowModal);
    // Cancelling emits no colorSelected, so colour and action stay untouched. The colour is set
    // first so that the action already reads the new one.
    connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& chosen) {
        setColor({chosen.redF(), chosen.greenF(), chosen.blueF(), chosen.alphaF()});
        m_action();
    });
    dialog->open();
}

void QtColorWell::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(5, 5, -5, -5);
    painter.fillRect(swatch, toQColor(m_color));
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.35f));
    // The pen reaches one pixel past a rectangle's right and bottom; the -1 keeps the border on
    // the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

}  // namespace vesk
