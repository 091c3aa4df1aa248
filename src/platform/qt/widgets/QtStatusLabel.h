#pragma once

#include "platform/view/LabelHandle.h"

#include <QLabel>

namespace vesk {

// A wrapping line of secondary text, at most 268 wide and 3 lines high, about a field: each
// text is also the field's accessible description (Qt tells a screen reader of both changes).
class QtStatusLabel final : public QLabel, public LabelHandle {
public:
    static constexpr int maximumWidth = 268;
    static constexpr int maximumLines = 3;

    QtStatusLabel(QWidget* described, QWidget* parent);

    [[nodiscard]] std::string text() const override { return QLabel::text().toStdString(); }
    void setText(const std::string& text) override;

private:
    QWidget* m_described;
};

}  // namespace vesk
