#pragma once

#include "platform/view/Alert.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QPushButton;

namespace vesk {

// A modal alert in the manner of a message box: the message in bold, the informative text, an
// optional text field and the buttons, the first of which is the default and stands rightmost.
class QtAlertDialog final : public QDialog {
public:
    explicit QtAlertDialog(const Alert& alert, QWidget* parent = nullptr);

    // In the alert's order; the dialog owns them.
    [[nodiscard]] const std::vector<QPushButton*>& buttons() const { return m_buttons; }
    // The text field, or null when the alert has none; the dialog owns it.
    [[nodiscard]] QLineEdit* textField() const { return m_field; }
    [[nodiscard]] Alert::Response response() const;

    // Closing the dialog without a button answers with the last button.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(std::size_t index);

    std::vector<QPushButton*> m_buttons;
    QLineEdit* m_field = nullptr;
    std::size_t m_chosen = 0;
};

}  // namespace vesk
