#include "host/X11Presenter.h"

#include "platform/qt/QtViewRenderer.h"
#include "platform/view/View.h"

#include <QString>
#include <QSysInfo>

#include <cmath>
#include <utility>
#include <vector>
#include <sys/ipc.h>
#include <sys/shm.h>

// Xlib last: its macros (None, Bool, Status, ...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace vesk {

namespace {

// Xlib reports protocol errors through one process-wide callback without context, and its
// default one ends the process. A request on a window that its owner has just destroyed is
// expected here (the destruction is then seen as an event), so errors are only remembered.
int lastProtocolError = 0;

int rememberProtocolError(Display*, XErrorEvent* error)
{
    lastProtocolError = error->error_code;
    return 0;
}

std::vector<XRectangle> rectanglesOf(const QRegion& area)
{
    std::vector<XRectangle> rects;
    rects.reserve(std::size_t(area.rectCount()));
    for (const QRect& rect : area)
        rects.push_back({short(rect.x()), short(rect.y()), static_cast<unsigned short>(rect.width()), static_cast<unsigned short>(rect.height())});
    return rects;
}

bool isStandardTrueColor(const XWindowAttributes& attributes)
{
    const Visual* visual = attributes.visual;
    return visual->c_class == TrueColor && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00
        && visual->blue_mask == 0xFF && (attributes.depth == 24 || attributes.depth == 32);
}

}  // namespace

// A segment of shared memory attached by this process and by the X server, with the XImage
// that describes it.
struct X11Presenter::SharedCanvas {
    ~SharedCanvas()
    {
        if (attached)
            XShmDetach(display, &segment);
        if (image) {
            image->data = nullptr;
            XDestroyImage(image);
        }
        if (segment.shmaddr && segment.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(segment.shmaddr);
    }

    Display* display = nullptr;
    XShmSegmentInfo segment {};
    XImage* image = nullptr;
    bool attached = false;
};

std::variant<std::unique_ptr<X11Presenter>, std::string> X11Presenter::open(std::optional<unsigned long> windowId)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::string("cannot open the X display");
    XSetErrorHandler(rememberProtocolError);
    std::unique_ptr<X11Presenter> presenter(new X11Presenter);
    presenter->m_display.reset(display);
    presenter->m_window = windowId.value_or(DefaultRootWindow(display));

    lastProtocolError = 0;
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, presenter->m_window, &attributes) || lastProtocolError)
        return "no X11 window " + QStringLiteral("0x%1").arg(presenter->m_window, 0, 16).toStdString();
    if (!isStandardTrueColor(attributes))
        return std::string("the window's visual is not 24-bit true colour");
    presenter->m_root = attributes.root;
    presenter->m_visual = attributes.visual;
    presenter->m_depth = attributes.depth;
    presenter->m_gc.emplace(display, presenter->m_window);
    presenter->m_serverSharesMemory = XShmQueryExtension(display);
    return presenter;
}

void X11Presenter::CloseDisplay::operator()(Display* display) const
{
    XCloseDisplay(display);
}

X11Presenter::~X11Presenter() = default;

bool X11Presenter::renderChanges(QtViewRenderer& renderer, View& root, bool repaintAll)
{
    if (repaintAll)
        renderer.invalidate();
    QImage& band = strip(static_cast<int>(std::ceil(root.bounds().width())));
    return renderer.renderInBands(root, band, [this](const QImage& image, int top, const QRegion& area, const auto& fills) {
        for (const QtViewRenderer::SolidFill& fill : fills)
            this->fill(fill.area, fill.color);
        put(image, top, area);
    });
}

QImage& X11Presenter::strip(int width)
{
    const QSize size(width, bandRows);
    if (m_strip.size() == size)
        return m_strip;
    m_strip = QImage();
    m_shared.reset();
    if (m_serverSharesMemory)
        m_shared = makeSharedCanvas(size);
    if (m_shared) {
        m_strip = QImage(reinterpret_cast<uchar*>(m_shared->segment.shmaddr), size.width(), size.height(),
            m_shared->image->bytes_per_line, QImage::Format_ARGB32_Premultiplied);
    } else {
        m_strip = QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
    return m_strip;
}

// None when the server cannot attach the segment (it runs on another machine, say).
std::unique_ptr<X11Presenter::SharedCanvas> X11Presenter::makeSharedCanvas(const QSize& size) const
{
    auto shared = std::make_unique<SharedCanvas>();
    shared->display = m_display.get();
    shared->image = XShmCreateImage(m_display.get(), static_cast<Visual*>(m_visual), unsigned(m_depth), ZPixmap, nullptr,
        &shared->segment, unsigned(size.width()), unsigned(size.height()));
    if (!shared->image || shared->image->bits_per_pixel != 32)
        return nullptr;
    shared->image->byte_order = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst;
    shared->segment.shmid = shmget(IPC_PRIVATE, std::size_t(shared->image->bytes_per_line) * std::size_t(size.height()), IPC_CREAT | 0600);
    if (shared->segment.shmid < 0)
        return nullptr;
    shared->segment.shmaddr = static_cast<char*>(shmat(shared->segment.shmid, nullptr, 0));
    // Marked for removal at once: the segment goes when both sides have detached it.
    shmctl(shared->segment.shmid, IPC_RMID, nullptr);
    if (shared->segment.shmaddr == reinterpret_cast<char*>(-1))
        return nullptr;
    shared->image->data = shared->segment.shmaddr;
    shared->segment.readOnly = True;
    lastProtocolError = 0;
    shared->attached = XShmAttach(m_display.get(), &shared->segment);
    XSync(m_display.get(), False);
    if (!shared->attached || lastProtocolError) {
        shared->attached = false;
        return nullptr;
    }
    return shared;
}

// The server fills one colour at the speed of its memory, with no pixels sent.
void X11Presenter::fill(const QRegion& area, QRgb color)
{
    clipTo(QRegion());
    std::vector<XRectangle> rects = rectanglesOf(area);
    XSetForeground(m_display.get(), m_gc->get(), color & 0xFFFFFF);
    XFillRectangles(m_display.get(), m_window, m_gc->get(), rects.data(), int(rects.size()));
}

void X11Presenter::put(const QImage& strip, int top, const QRegion& area)
{
    if (area.isEmpty()) {
        XSync(m_display.get(), False);
        return;
    }
    clipTo(area);
    const QRect box = area.boundingRect();
    if (m_shared && strip.constBits() == reinterpret_cast<const uchar*>(m_shared->segment.shmaddr)) {
        XShmPutImage(m_display.get(), m_window, m_gc->get(), m_shared->image, box.x(), box.y() - top, box.x(), box.y(),
            unsigned(box.width()), unsigned(box.height()), False);
        // The server reads the segment while it handles the request; the next band waits.
        XSync(m_display.get(), False);
        return;
    }
    // 32-bit pixels 0xAARRGGBB in the machine's byte order: the true-colour visual's layout.
    auto* data = reinterpret_cast<char*>(const_cast<uchar*>(strip.constBits()));
    XImage* ximage = XCreateImage(m_display.get(), static_cast<Visual*>(m_visual), unsigned(m_depth), ZPixmap, 0, data,
        unsigned(strip.width()), unsigned(strip.height()), 32, int(strip.bytesPerLine()));
    if (!ximage)
        return;
    ximage->byte_order = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst;
    // The server clips what lies beyond the window.
    XPutImage(m_display.get(), m_window, m_gc->get(), ximage, box.x(), box.y() - top, box.x(), box.y(),
        unsigned(box.width()), unsigned(box.height()));
    ximage->data = nullptr;  // the pixels belong to the QImage
    XDestroyImage(ximage);
    XFlush(m_display.get());
}

// A region of one rectangle needs no clip: the request's own rectangle is that.
void X11Presenter::clipTo(const QRegion& area)
{
    if (area.rectCount() <= 1) {
        if (std::exchange(m_clipped, false))
            XSetClipMask(m_display.get(), m_gc->get(), None);
        return;
    }
    std::vector<XRectangle> rects = rectanglesOf(area);
    // A QRegion keeps its rectangles in bands from top to bottom, each from left to right.
    XSetClipRectangles(m_display.get(), m_gc->get(), 0, 0, rects.data(), int(rects.size()), YXBanded);
    m_clipped = true;
}

QRect X11Presenter::geometryInRoot() const
{
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(m_display.get(), m_window, &attributes))
        return {};
    ::Window child = 0;
    int x = 0;
    int y = 0;
    XTranslateCoordinates(m_display.get(), m_window, m_root, 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

}  // namespace vesk
