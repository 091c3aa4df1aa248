/*
 * Builds a modal dialog from an alert and keeps the answer for its caller. The constructor creates
 * the widgets and ties each button to its index in the alert. A click goes through choose(),
 * Escape or the window's close button through reject(); both store an index before the dialog
 * closes. response() pairs that index with the field's text, so it is meant to be read once exec()
 * has returned.
 */
#include "platform/qt/widgets/QtAlertDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace vesk {

namespace {

QLabel* wrappingLabel(const std::string& text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setWordWrap(true);
    // Without this, a message that looks like HTML would be rendered as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

QtAlertDialog::QtAlertDialog(const Alert& alert, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("vesk\u00B0"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* message = wrappingLabel(alert.message, this);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    message->setMinimumWidth(320);
    layout->addWidget(message);
    if (!alert.informativeText.empty()) {
        auto* informative = wrappingLabel(alert.informativeText, this);
        informative->setMinimumWidth(320);
        layout->addWidget(informative);
    }

    if (alert.textField) {
        m_field = new QLineEdit(this);
        m_field->setFixedSize(
            static_cast<int>(std::lround(alert.textField->width)), static_cast<int>(std::lround(alert.textField->height)));
        m_field->setPlaceholderText(QString::fromStdString(alert.textField->placeholder));
        m_field->setText(QString::fromStdString(alert.textField->text));
        layout->addWidget(m_field);
    }

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (std::size_t index = 0; index < alert.buttons.size(); ++index) {
        auto* button = new QPushButton(QString::fromStdString(alert.buttons[index]), this);
        // Keeps Return on the first button: push buttons in a dialog are auto-default otherwise,
        // and one with focus would take over as default.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, index] { choose(index); });
        m_buttons.push_back(button);
    }
    // Added backwards after the stretch: buttons 0, 1, 2 stand as 2, 1, 0, with 0 at the right
    // edge.
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it)
        row->addWidget(*it);
    layout->addLayout(row);

    if (!m_buttons.empty())
        m_buttons.front()->setDefault(true);
    if (m_field)
        m_field->setFocus(Qt::OtherFocusReason);
    else if (!m_buttons.empty())
        m_buttons.front()->setFocus(Qt::OtherFocusReason);
}

Alert::Response QtAlertDialog::response() const
{
    return {m_chosen, m_field ? m_field->text().toStdString() : std::string()};
}

void QtAlertDialog::reject()
{
    // Three buttons give 2; with none it is 0, as size() - 1 would wrap round.
    m_chosen = m_buttons.empty() ? 0 : m_buttons.size() - 1;
    QDialog::reject();
}

void QtAlertDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

void QtAlertDialog::choose(std::size_t index)
{
    m_chosen = index;
    accept();
}

}  // namespace vesk
