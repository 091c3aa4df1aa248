/*
 * Builds a flat, link-coloured push button that reads like a line of text and runs the given
 * action on each click.
 */
#include "platform/qt/QtUpdateNotice.h"

namespace vesk {

QtUpdateNotice::QtUpdateNotice(std::function<void()> action, QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
    // Inside a dialog, Enter could otherwise trigger this button.
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    QFont font = this->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    setFont(font);
    setStyleSheet(QStringLiteral("QPushButton { color: palette(link); border: none; text-align: left; padding: 0; }"));
    connect(this, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
}

}  // namespace vesk
