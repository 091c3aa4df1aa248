#include "platform/qt/widgets/QtTextField.h"

namespace vesk {

QtTextField::QtTextField(const std::string& placeholder, RowHandle::Action onReturn, QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(QString::fromStdString(placeholder));
    connect(this, &QLineEdit::returnPressed, this, [onReturn = std::move(onReturn)] { onReturn(); });
}

}  // namespace vesk
