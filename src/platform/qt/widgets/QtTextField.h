#pragma once

#include "platform/view/RowHandle.h"
#include "platform/view/TextFieldHandle.h"

#include <QLineEdit>

namespace vesk {

// A one-line field whose action runs on Return.
class QtTextField final : public QLineEdit, public TextFieldHandle {
public:
    QtTextField(const std::string& placeholder, RowHandle::Action onReturn, QWidget* parent);

    [[nodiscard]] bool isEnabled() const override { return QLineEdit::isEnabled(); }
    void setEnabled(bool enabled) override { QLineEdit::setEnabled(enabled); }
    [[nodiscard]] std::string text() const override { return QLineEdit::text().toStdString(); }
    void setText(const std::string& text) override { QLineEdit::setText(QString::fromStdString(text)); }
    void focus() override { setFocus(Qt::OtherFocusReason); }
};

}  // namespace vesk
