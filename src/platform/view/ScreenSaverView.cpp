/*
 * Hands the frame to View and keeps the preview flag.
 */
#include "platform/view/ScreenSaverView.h"

namespace vesk {

ScreenSaverView::ScreenSaverView(const Rect& frame, bool isPreview)
    : View(frame)
    , m_isPreview(isPreview)
{}

}  // namespace vesk
