#include "host/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace vesk {

namespace {

// The y of the primary screen's bottom edge in Qt's coordinates: view y counts up from there.
int primaryBottom()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().top() + primary->geometry().height() : 0;
}

}  // namespace

Rect viewRectOf(const QRect& geometry)
{
    const int bottom = primaryBottom();
    return {double(geometry.x()), double(bottom - geometry.y() - geometry.height()), double(geometry.width()), double(geometry.height())};
}

QRect qtRectOf(const Rect& frame)
{
    const int bottom = primaryBottom();
    return {int(frame.minX()), int(bottom - frame.maxY()), int(frame.width()), int(frame.height())};
}

ScreenInfo screenInfoOf(const QScreen& screen)
{
    return {screen.name().toStdString(), viewRectOf(screen.geometry())};
}

std::vector<QScreen*> screensPrimaryFirst()
{
    std::vector<QScreen*> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.push_back(primary);
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.push_back(screen);
    }
    return screens;
}

std::vector<ScreenInfo> applicationScreens()
{
    std::vector<ScreenInfo> list;
    for (const QScreen* screen : screensPrimaryFirst())
        list.push_back(screenInfoOf(*screen));
    return list;
}

}  // namespace vesk
