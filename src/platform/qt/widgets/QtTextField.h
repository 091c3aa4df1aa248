#pragma once

#include "platform/view/RowHandle.h"
#include "platform/view/TextFieldHandle.h"

#include <QLineEdit>

namespace vesk {

// A one-line field whose action runs on Return. A text given to it shows from its start, and in
// full as the tooltip when it is wider than the field.
class QtTextField final : public QLineEdit, public TextFieldHandle {
public:
    QtTextField(const std::string& placeholder, RowHandle::Action onReturn, QWidget* parent);

    [[nodiscard]] bool isEnabled() const override { return QLineEdit::isEnabled(); }
    void setEnabled(bool enabled) override { QLineEdit::setEnabled(enabled); }
    [[nodiscard]] std::string text() const override { return QLineEdit::text().toStdString(); }
    void setText(const std::string& text) override;
    void focus() override { setFocus(Qt::OtherFocusReason); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void explainWhenCut();
};

}  // namespace vesk
