/*
 * Shows a status text in small type and repeats it as the accessible description of the widget it
 * belongs to, if there is one.
 */
#include "platform/qt/widgets/QtStatusLabel.h"

namespace vesk {

QtStatusLabel::QtStatusLabel(QWidget* described, QWidget* parent)
    : QLabel(parent)
    , m_described(described)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setFixedWidth(maximumWidth);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    // Beyond three lines the end is cut off, not the beginning.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Measured after setFont, so that the three lines are counted in the 11 pixel font.
    setMaximumHeight(maximumLines * fontMetrics().lineSpacing());
    setForegroundRole(QPalette::PlaceholderText);
}

void QtStatusLabel::setText(const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    QLabel::setText(shown);
    setAccessibleName(shown);
    if (!m_described)
        return;
    m_described->setAccessibleDescription(shown);
}

}  // namespace vesk
