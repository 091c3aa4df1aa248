#pragma once

#include <QLabel>

namespace vesk {

// A title over the window or one of its sections, which a screen reader lists as a heading.
class QtHeading final : public QLabel {
public:
    static constexpr int accentRoom = 3;

    QtHeading(const QString& text, QWidget* parent);
};

}  // namespace vesk
