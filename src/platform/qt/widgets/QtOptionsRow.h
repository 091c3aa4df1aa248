#pragma once

#include "platform/view/RowHandle.h"

#include <QWidget>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;

namespace vesk {

// A row of the options window: a 140 wide label column, right-aligned, then the controls,
// 12 apart. The label is the buddy of the row's first control, which a screen reader names by it.
class QtOptionsRow final : public QWidget, public RowHandle {
public:
    static constexpr int labelWidth = 140;
    static constexpr int controlWidth = 268;  // what the 420 of the column leaves beside the label

    QtOptionsRow(const std::string& label, QWidget* parent);

    [[nodiscard]] double alpha() const override { return m_alpha; }
    void setAlpha(double alpha) override;

    PopUpHandle& addPopUp(const std::vector<std::string>& titles, Action action) override;
    CheckBoxHandle& addCheckBox(const std::string& title, Action action) override;
    ColorWellHandle& addColorWell(Action action, std::string chooserTitle) override;
    TextFieldHandle& addTextField(const std::string& placeholder, Action onReturn) override;
    void addButton(const std::string& title, Action action) override;
    LabelHandle& addStatusLabel(TextFieldHandle& field) override;

private:
    template<typename Control>
    Control& add(Control* control);

    QHBoxLayout* m_layout = nullptr;
    QLabel* m_label = nullptr;  // none in a row without label
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QWidget* m_textField = nullptr;  // the row's text field, which gives way to a button beside it
    double m_alpha = 1;
    bool m_hasControl = false;
};

}  // namespace vesk
