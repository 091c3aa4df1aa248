#pragma once

#include <QLabel>

namespace vesk {

// A title over the window or one of its sections, which a screen reader lists as a heading.
class QtHeading final : public QLabel {
public:
    QtHeading(const QString& text, QWidget* parent);
};

}  // namespace vesk
