#include "platform/qt/QtCheckBox.h"

namespace vesk {

QtCheckBox::QtCheckBox(const std::string& title, RowHandle::Action action, QWidget* parent)
    : QCheckBox(QString::fromStdString(title), parent)
{
    connect(this, &QCheckBox::clicked, this, [action = std::move(action)] { action(); });
}

}  // namespace vesk
