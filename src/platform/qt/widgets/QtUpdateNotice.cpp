#include "platform/qt/widgets/QtUpdateNotice.h"

namespace vesk {

QtUpdateNotice::QtUpdateNotice(std::function<void()> action, QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    QFont font = this->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    setFont(font);
    // A style sheet's palette(link) would be the application's, dark blue on the dark window.
    const QString link = palette().color(QPalette::Link).name();
    setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; padding: 0; }").arg(link));
    connect(this, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
}

}  // namespace vesk
