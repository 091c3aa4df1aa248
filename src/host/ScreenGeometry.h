#pragma once

#include "platform/view/Geometry.h"
#include "platform/view/Window.h"

#include <QRect>

#include <vector>

class QScreen;

namespace vesk {

// Qt's screen geometry (origin top left of the virtual desktop, y down, in Qt's device-independent
// pixels) in view coordinates: origin at the bottom left of the primary screen, y up, one unit a
// device pixel (`devicePixelRatio` of them to Qt's pixel), so a scale-2 screen gets a sharp picture.
[[nodiscard]] Rect viewRectOf(const QRect& geometry, double devicePixelRatio = 1);
[[nodiscard]] QRect qtRectOf(const Rect& frame, double devicePixelRatio = 1);
[[nodiscard]] ScreenInfo screenInfoOf(const QScreen& screen);
// Every screen of the application, the primary first: the order the saver reads them in.
[[nodiscard]] std::vector<QScreen*> screensPrimaryFirst();
[[nodiscard]] std::vector<ScreenInfo> applicationScreens();

}  // namespace vesk
