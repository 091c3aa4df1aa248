#pragma once

#include "platform/view/CheckBoxHandle.h"
#include "platform/view/RowHandle.h"

#include <QCheckBox>

namespace vesk {

// A check box named by its title; its action runs when the user toggles it, by pointer, by
// keyboard or through a screen reader's toggle (which Qt does not report as a click). A title too long
// for `maximumWidth` breaks between words onto a second line instead of being cut off.
class QtCheckBox final : public QCheckBox, public CheckBoxHandle {
public:
    QtCheckBox(const std::string& title, int maximumWidth, RowHandle::Action action, QWidget* parent);

    [[nodiscard]] bool isEnabled() const override { return QCheckBox::isEnabled(); }
    void setEnabled(bool enabled) override { QCheckBox::setEnabled(enabled); }
    [[nodiscard]] bool isOn() const override { return isChecked(); }
    void setOn(bool on) override;

private:
    void breakTitleToFit(int maximumWidth);
};

}  // namespace vesk
