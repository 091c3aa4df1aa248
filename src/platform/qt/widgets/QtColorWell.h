#pragma once

#include "platform/view/ColorWellHandle.h"
#include "platform/view/RowHandle.h"

#include <QPushButton>
#include <QString>

#include <string>

namespace vesk {

// A 52 x 32 swatch of its colour; a click opens the colour dialog (with alpha, in the window's
// palette), and a colour chosen there becomes the well's and runs its action. A screen reader
// hears its label and colour: "Background: #000000 (black)".
class QtColorWell final : public QPushButton, public ColorWellHandle {
public:
    static constexpr int width = 52;
    static constexpr int height = 32;

    QtColorWell(RowHandle::Action action, std::string chooserTitle, QWidget* parent);

    [[nodiscard]] bool isEnabled() const override { return QPushButton::isEnabled(); }
    void setEnabled(bool enabled) override { QPushButton::setEnabled(enabled); }
    [[nodiscard]] Color color() const override { return m_color; }
    void setColor(const Color& color) override;
    // The text of the row's label, which the accessible name starts with.
    void setLabel(const QString& label);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void chooseColor();
    void nameAfterColor();

    Color m_color;
    RowHandle::Action m_action;
    QString m_chooserTitle;
    QString m_label;
};

}  // namespace vesk
