/*
 * Inspects and changes windows on an X display through one Xlib connection, which open makes and
 * the destructor closes. The window queries walk the root's direct children, to find a process's
 * viewable windows or compare the stacking of two. Calls that change a window or the pointer end
 * in XSync, so the server has handled them before the caller goes on, even if it then uses another
 * connection. grab turns the server's pixels into a QImage by the visual's masks.
 */
#include "X11Probe.h"

#include <QDeadlineTimer>

#include <bit>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

// Xlib last: its macros would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vesk::test {

namespace {

// The channel of `pixel` under `mask`, scaled to 0...255 to the nearest.
int channelOf(unsigned long pixel, unsigned long mask)
{
    // An empty mask would otherwise lead to a shift by the full width and a division by zero.
    if (!mask)
        return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long maximum = mask >> shift;
    // Adding half the maximum rounds to the nearest: with mask 0xF800 the maximum is 31, and a
    // channel of 16 gives (16 * 255 + 15) / 31 = 132. An 8-bit channel comes out unchanged.
    return int((((pixel & mask) >> shift) * 255 + maximum / 2) / maximum);
}

}  // namespace

std::unique_ptr<X11Probe> X11Probe::open()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    return std::unique_ptr<X11Probe>(new X11Probe(display));
}

X11Probe::~X11Probe()
{
    XCloseDisplay(m_display);
}

std::vector<X11Probe::TopLevel> X11Probe::windowsOf(pid_t pid) const
{
    std::vector<TopLevel> found;
    // True asks for the atom only if it exists already; if it does not, no window can carry the
    // property.
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return found;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            != Success)
            continue;
        // Xlib hands out 32-bit property items as unsigned long, even where that has 64 bits,
        // hence the cast. A window without the property yields no items and is passed over.
        const bool ours = data && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data)
            XFree(data);
        XWindowAttributes attributes {};
        // Windows that are not mapped are left out. The position is relative to the parent, here
        // the root, so it is a place on the screen.
        if (ours && XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable)
            found.push_back({children[i], QRect(attributes.x, attributes.y, attributes.width, attributes.height)});
    }
    if (children)
        XFree(children);
    return found;
}

bool X11Probe::isStackedAbove(unsigned long window, unsigned long other) const
{
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return false;
    // The root's children come bottom to top.
    const std::vector<::Window> stacking(children, children + count);
    if (children)
        XFree(children);
    const auto windowAt = std::find(stacking.begin(), stacking.end(), window);
    const auto otherAt = std::find(stacking.begin(), stacking.end(), other);
    // A later position means higher up. A window that is not a direct child of the root is not
    // found, and the answer is then false.
    return windowAt != stacking.end() && otherAt != stacking.end() && windowAt > otherAt;
}

std::optional<X11Probe::TopLevel> X11Probe::waitForWindowOf(pid_t pid, double seconds) const
{
    // 1.5 seconds become 1500 ms. With zero the deadline has passed at once, and no look is taken.
    const QDeadlineTimer deadline(std::chrono::milliseconds(std::lround(seconds * 1000)));
    while (!deadline.hasExpired()) {
        const auto windows = windowsOf(pid);
        // With several windows, this is the lowest in the stacking order, as windowsOf keeps the
        // order of the tree.
        if (!windows.empty())
            return windows.front();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

QSize X11Probe::screenSize() const
{
    return {DisplayWidth(m_display, DefaultScreen(m_display)), DisplayHeight(m_display, DefaultScreen(m_display))};
}

int X11Probe::rootDepth() const
{
    return DefaultDepth(m_display, DefaultScreen(m_display));
}

unsigned long X11Probe::createWindow(const QSize& size, QRgb background) const
{
    // The mask drops the alpha byte of the QRgb, leaving 0xRRGGBB as the pixel value, which fits a
    // 24-bit root with the usual masks.
    const ::Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, unsigned(size.width()),
        unsigned(size.height()), 0, 0, background & 0xFFFFFF);
    XMapWindow(m_display, window);
    XSync(m_display, False);
    return window;
}

void X11Probe::resizeWindow(unsigned long window, const QSize& size) const
{
    XResizeWindow(m_display, window, unsigned(size.width()), unsigned(size.height()));
    XSync(m_display, False);
}

void X11Probe::moveWindow(unsigned long window, const QPoint& origin) const
{
    XMoveWindow(m_display, window, origin.x(), origin.y());
    XSync(m_display, False);
}

void X11Probe::destroyWindow(unsigned long window) const
{
    XDestroyWindow(m_display, window);
    XSync(m_display, False);
}

void X11Probe::warpPointer(const QPoint& position) const
{
    // Without a source window the move is unconditional, and the position counts from the root's
    // top left corner.
    XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, position.x(), position.y());
    XSync(m_display, False);
}

QImage X11Probe::grab(std::optional<unsigned long> window) const
{
    const ::Window target = window.value_or(DefaultRootWindow(m_display));
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(m_display, target, &attributes))
        return {};
    // ZPixmap keeps each pixel's bits together, so that XGetPixel returns the value the visual's
    // masks apply to.
    XImage* image
        = XGetImage(m_display, target, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    const Visual* visual = attributes.visual;
    QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            row[x] = qRgb(
                channelOf(pixel, visual->red_mask), channelOf(pixel, visual->green_mask), channelOf(pixel, visual->blue_mask));
        }
    }
    // Frees the pixel data along with the structure; picture has its own copy by now.
    XDestroyImage(image);
    return picture;
}

}  // namespace vesk::test
