/*
 * Converts between Qt's screen rectangles and view coordinates, and lists the screens. Both
 * conversions flip y about the primary screen's bottom edge, read afresh on each call, so they
 * undo each other only while that edge and the ratio stay the same.
 */
#include "host/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace vesk {

namespace {

// The y of the primary screen's bottom edge in Qt's coordinates: view y counts up from there.
int primaryBottom()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    // QRect::bottom() would be one less than top plus height.
    return primary ? primary->geometry().top() + primary->geometry().height() : 0;
}

}  // namespace

// Beside a primary 1080 high, a 1280x720 screen at (1920, 0) gets y 1080 - 0 - 720 = 360; at ratio
// 2 the rectangle is (3840, 720, 2560, 1440).
Rect viewRectOf(const QRect& geometry, double devicePixelRatio)
{
    const int bottom = primaryBottom();
    const double r = devicePixelRatio;
    return {r * geometry.x(), r * (bottom - geometry.y() - geometry.height()), r * geometry.width(), r * geometry.height()};
}

QRect qtRectOf(const Rect& frame, double devicePixelRatio)
{
    const int bottom = primaryBottom();
    const double r = devicePixelRatio;
    // Qt's top edge comes from maxY: for that ratio 2 rectangle, 1080 - 2160 / 2 gives 0.
    return {int(std::lround(frame.minX() / r)), int(std::lround(bottom - frame.maxY() / r)), int(std::lround(frame.width() / r)),
        int(std::lround(frame.height() / r))};
}

ScreenInfo screenInfoOf(const QScreen& screen)
{
    return {screen.name().toStdString(), viewRectOf(screen.geometry(), screen.devicePixelRatio())};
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
