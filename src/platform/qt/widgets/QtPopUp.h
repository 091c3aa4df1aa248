#pragma once

#include "platform/view/PopUpHandle.h"
#include "platform/view/RowHandle.h"

#include <QComboBox>

#include <vector>

namespace vesk {

// A pop-up button at least 200 wide; its action runs when the user chooses an item.
class QtPopUp final : public QComboBox, public PopUpHandle {
public:
    static constexpr int minimumWidth = 200;

    QtPopUp(const std::vector<std::string>& titles, RowHandle::Action action, QWidget* parent);

    [[nodiscard]] bool isEnabled() const override { return QComboBox::isEnabled(); }
    void setEnabled(bool enabled) override { QComboBox::setEnabled(enabled); }
    [[nodiscard]] std::optional<int> selectedIndex() const override;
    [[nodiscard]] std::optional<std::string> selectedTitle() const override;
    void selectIndex(int index) override { setCurrentIndex(index); }
    bool selectTitle(const std::string& title) override;
};

}  // namespace vesk
