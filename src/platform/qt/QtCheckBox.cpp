#include "platform/qt/QtCheckBox.h"

namespace vesk {

QtCheckBox::QtCheckBox(const std::string& title, RowHandle::Action action, QWidget* parent)
    : QCheckBox(QString::fromStdString(title), parent)
{
    // The longest titles fit the 268 beside the label column only a little smaller.
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    connect(this, &QCheckBox::clicked, this, [action = std::move(action)] { action(); });
}

}  // namespace vesk
