/*
 * Lays out one row as a fixed label column, the controls and a stretch that takes the leftover
 * width. Each adding method builds its control and passes it through add(), which places it and
 * ties the row's label to the first one. A text field is remembered so that a button added after
 * it can narrow it.
 */
#include "platform/qt/widgets/QtOptionsRow.h"

#include "platform/qt/widgets/QtCheckBox.h"
#include "platform/qt/widgets/QtColorWell.h"
#include "platform/qt/widgets/QtPopUp.h"
#include "platform/qt/widgets/QtStatusLabel.h"
#include "platform/qt/widgets/QtTextField.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace vesk {

namespace {

constexpr int cityFieldWidth = 190;

}  // namespace

QtOptionsRow::QtOptionsRow(const std::string& label, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    if (label.empty()) {
        // An empty column of the same width keeps these controls in line with those of labelled
        // rows.
        auto* spacer = new QWidget(this);
        spacer->setFixedWidth(labelWidth);
        m_layout->addWidget(spacer);
    } else {
        m_label = new QLabel(QString::fromStdString(label), this);
        m_label->setFixedWidth(labelWidth);
        m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont font = m_label->font();
        font.setPixelSize(13);
        m_label->setFont(font);
        m_layout->addWidget(m_label);
    }
    m_layout->addStretch(1);
}

void QtOptionsRow::setAlpha(double alpha)
{
    m_alpha = alpha;
    // The effect is made on the first call and reused; the widget owns it.
    if (!m_opacity) {
        m_opacity = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_opacity);
    }
    m_opacity->setOpacity(alpha);
}

template<typename Control>
Control& QtOptionsRow::add(Control* control)
{
    // The stretch stays last: with the label column and the stretch in place, count() is 2 and the
    // first control goes in at 1. Returning the concrete type lets callers go on to set up the
    // control.
    m_layout->insertWidget(m_layout->count() - 1, control);
    if (m_label && !m_hasControl) {
        m_label->setBuddy(control);
        control->setAccessibleName(m_label->text());
    }
    m_hasControl = true;
    return *control;
}

PopUpHandle& QtOptionsRow::addPopUp(const std::vector<std::string>& titles, Action action)
{
    return add(new QtPopUp(titles, std::move(action), this));
}

CheckBoxHandle& QtOptionsRow::addCheckBox(const std::string& title, Action action)
{
    return add(new QtCheckBox(title, controlWidth, std::move(action), this));
}

ColorWellHandle& QtOptionsRow::addColorWell(Action action, std::string chooserTitle)
{
    auto& well = add(new QtColorWell(std::move(action), std::move(chooserTitle), this));
    // Comes after add(), which may have named the well by the label alone; this builds the name
    // again with the colour in it.
    if (m_label)
        well.setLabel(m_label->text());
    return well;
}

TextFieldHandle& QtOptionsRow::addTextField(const std::string& placeholder, Action onReturn)
{
    auto& field = add(new QtTextField(placeholder, std::move(onReturn), this));
    field.setFixedWidth(cityFieldWidth);
    QFont font = field.font();
    font.setPixelSize(13);
    field.setFont(font);
    m_textField = &field;
    return field;
}

void QtOptionsRow::addButton(const std::string& title, Action action)
{
    // With a button 80 wide, the field gets 268 - 12 - 80 = 176; with one 60 wide, 196 would be
    // left and the field stays at 190.
    auto* button = new QPushButton(QString::fromStdString(title), this);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    // The button keeps the width its title needs; the field takes what is left beside the label.
    if (m_textField)
        m_textField->setFixedWidth(std::min(cityFieldWidth, controlWidth - m_layout->spacing() - button->sizeHint().width()));
    add(button);
}

LabelHandle& QtOptionsRow::addStatusLabel(TextFieldHandle& field)
{
    // The handle is not itself a widget type, so this casts across to the object's widget side; a
    // null result leaves the status label with nothing to describe.
    return add(new QtStatusLabel(dynamic_cast<QWidget*>(&field), this));
}

}  // namespace vesk
