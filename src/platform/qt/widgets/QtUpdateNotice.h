#pragma once

#include "platform/view/ButtonHandle.h"

#include <QPushButton>

#include <functional>

namespace vesk {

// A borderless, link-coloured button in medium 11 px type: the notice of a newer version.
class QtUpdateNotice final : public QPushButton, public ButtonHandle {
public:
    QtUpdateNotice(std::function<void()> action, QWidget* parent);

    [[nodiscard]] std::string title() const override { return text().toStdString(); }
    void setTitle(const std::string& title) override { setText(QString::fromStdString(title)); }
    [[nodiscard]] bool isHidden() const override { return QPushButton::isHidden(); }
    void setHidden(bool hidden) override { QPushButton::setHidden(hidden); }
};

}  // namespace vesk
