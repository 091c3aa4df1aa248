/*
 * Wires a line edit so that Return runs the given action and the tooltip follows the fit: each
 * text change and each resize measures the text again against the room inside the frame.
 */
#include "platform/qt/widgets/QtTextField.h"

#include <QStyle>

namespace vesk {

QtTextField::QtTextField(const std::string& placeholder, RowHandle::Action onReturn, QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(QString::fromStdString(placeholder));
    connect(this, &QLineEdit::returnPressed, this, [onReturn = std::move(onReturn)] { onReturn(); });
    connect(this, &QLineEdit::textChanged, this, [this] { explainWhenCut(); });
}

void QtTextField::setText(const std::string& text)
{
    QLineEdit::setText(QString::fromStdString(text));
    // A long place name is read from its start: its end is the country.
    setCursorPosition(0);
}

void QtTextField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    explainWhenCut();
}

void QtTextField::explainWhenCut()
{
    const int room = contentsRect().width() - 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) - 4;
    // An empty tooltip shows nothing, so a text that fits again loses its old one.
    setToolTip(fontMetrics().horizontalAdvance(QLineEdit::text()) > room ? QLineEdit::text() : QString());
}

}  // namespace vesk
