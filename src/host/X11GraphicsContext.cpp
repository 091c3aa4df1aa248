/*
 * Creates a graphics context with the default values and frees it when its owner is destroyed.
 */
#include "host/X11GraphicsContext.h"

#include <X11/Xlib.h>

namespace vesk {

X11GraphicsContext::X11GraphicsContext(Display* display, unsigned long drawable)
    : m_display(display)
    , m_gc(XCreateGC(display, drawable, 0, nullptr))
{}

X11GraphicsContext::~X11GraphicsContext()
{
    if (m_gc)
        XFreeGC(m_display, m_gc);
}

}  // namespace vesk
