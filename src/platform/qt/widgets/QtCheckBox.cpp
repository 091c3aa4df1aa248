#include "platform/qt/widgets/QtCheckBox.h"

#include <QSignalBlocker>

namespace vesk {

QtCheckBox::QtCheckBox(const std::string& title, int maximumWidth, RowHandle::Action action, QWidget* parent)
    : QCheckBox(QString::fromStdString(title), parent)
{
    // The longest titles fit the 268 beside the label column only a little smaller.
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    setAccessibleName(text());
    breakTitleToFit(maximumWidth);
    connect(this, &QCheckBox::toggled, this, [action = std::move(action)] { action(); });
}

// The state given by the window is no toggle of the user's.
void QtCheckBox::setOn(bool on)
{
    const QSignalBlocker quiet(this);
    setChecked(on);
}

// Breaks at the last space that leaves the first line short enough; the screen reader keeps
// the title in one piece.
void QtCheckBox::breakTitleToFit(int maximumWidth)
{
    const QString title = text();
    if (sizeHint().width() <= maximumWidth)
        return;
    for (qsizetype space = title.lastIndexOf(u' '); space > 0; space = title.lastIndexOf(u' ', space - 1)) {
        setText(title.left(space) + u'\n' + title.mid(space + 1));
        if (sizeHint().width() <= maximumWidth)
            return;
    }
    setText(title);
}

}  // namespace vesk
