/*
 * Opens a short-lived display connection and looks among the root window's direct children for one
 * that has the version property; a display that cannot be opened counts as not inhibited. The X
 * error handler is process-wide, so the previous one is put back before returning.
 */
#include "platform/qt/idle/XScreenSaverInCharge.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vesk {

namespace {

bool carriesProperty(Display* display, Window window, Atom property)
{
    // The request below reads zero bytes: the type alone tells whether the property exists, and
    // stays None if not.
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status
        = XGetWindowProperty(display, window, property, 0, 0, False, XA_STRING, &type, &format, &items, &after, &data);
    if (data)
        XFree(data);
    return status == Success && type != None;
}

}  // namespace

bool XScreenSaverInCharge::inhibited()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // A window may go between the listing and the look at it; that error is no failure here.
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    bool runs = false;
    // True creates no atom: None means no client has named it on this server, and the walk is
    // skipped.
    const Atom version = XInternAtom(display, "_SCREENSAVER_VERSION", True);
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (version != None && XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !runs; ++i)
            runs = carriesProperty(display, children[i], version);
        if (children)
            XFree(children);
    }
    // Outstanding errors must arrive while the silent handler is still set.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return runs;
}

}  // namespace vesk
