#include "host/X11Presenter.h"

#include "platform/qt/render/QtViewRenderer.h"
#include "platform/view/View.h"

#include <QString>
#include <QSysInfo>

#include <algorithm>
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
        rects.push_back({short(rect.x()), short(rect.y()), static_cast<unsigned short>(rect.width()),
            static_cast<unsigned short>(rect.height())});
    return rects;
}

// The bits per pixel of the server's images of that depth; 0 when it has none.
int bitsPerPixelAt(Display* display, int depth)
{
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth)
            bits = formats[i].bits_per_pixel;
    }
    if (formats)
        XFree(formats);
    return bits;
}

X11PixelFormat pixelFormatOf(Display* display, const XWindowAttributes& attributes)
{
    const Visual* visual = attributes.visual;
    return X11PixelFormat(static_cast<X11PixelFormat::VisualClass>(visual->c_class),
        {visual->red_mask, visual->green_mask, visual->blue_mask}, attributes.depth, bitsPerPixelAt(display, attributes.depth));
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

    // The image's size and row length for the next puts: the server reads the segment by them.
    void shape(const QSize& size, int stride)
    {
        image->width = size.width();
        image->height = size.height();
        image->bytes_per_line = stride;
    }

    Display* display = nullptr;
    XShmSegmentInfo segment {};
    XImage* image = nullptr;
    std::size_t bytes = 0;
    bool attached = false;
    bool beingRead = false;  // sent to the server, which has not said it read it
};

namespace {

struct Completion {
    int type;
    ShmSeg segment;
};

Bool isCompletion(Display*, XEvent* event, XPointer completion)
{
    const auto* awaited = reinterpret_cast<const Completion*>(completion);
    return event->type == awaited->type && reinterpret_cast<const XShmCompletionEvent*>(event)->shmseg == awaited->segment;
}

// A copy's GraphicsExpose (a part it could not take) or NoExpose (it took all).
bool isWordOnCopy(const XEvent& event, ::Window window)
{
    return (event.type == GraphicsExpose && event.xgraphicsexpose.drawable == window)
        || (event.type == NoExpose && event.xnoexpose.drawable == window);
}

Bool isWordOnCopyInto(Display*, XEvent* event, XPointer window)
{
    return isWordOnCopy(*event, *reinterpret_cast<const ::Window*>(window));
}

}  // namespace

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
    const X11PixelFormat format = pixelFormatOf(display, attributes);
    if (!format.imageFormat())
        return "the window's visual (" + format.description() + ") cannot be drawn into";
    presenter->m_root = attributes.root;
    presenter->m_visual = attributes.visual;
    presenter->m_depth = attributes.depth;
    presenter->m_format = format;
    presenter->m_fillGc.emplace(display, presenter->m_window);
    presenter->m_putGc.emplace(display, presenter->m_window);
    presenter->m_copyGc.emplace(display, presenter->m_window);
    presenter->m_serverSharesMemory = XShmQueryExtension(display);
    if (presenter->m_serverSharesMemory)
        presenter->m_completionEvent = XShmGetEventBase(display) + ShmCompletion;
    return presenter;
}

void X11Presenter::CloseDisplay::operator()(Display* display) const
{
    XCloseDisplay(display);
}

X11Presenter::~X11Presenter() = default;

bool X11Presenter::renderChanges(QtViewRenderer& renderer, View& root, bool repaintAll)
{
    const Size size = root.bounds().size;
    const QSize frame(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)));
    const bool everything = copiesMissedPixels() || repaintAll || frame != m_frame;
    if (everything)
        renderer.invalidate();
    m_frame = frame;
    // As wide as the last frame's changes, which breathing repeats: fewer bands, fewer waits.
    const QRect changedLast = renderer.paintedBounds();
    QImage& band = strip(frame, everything || changedLast.isEmpty() ? frame.width() : changedLast.width());
    m_copiedThisFrame.clear();
    m_clipChangedThisFrame = false;
    if (m_shared[0])
        awaitRead(*m_shared[m_canvas]);
    const auto showBand = [&](const QImage& image, const QPoint& origin, const QRegion& area, const auto& fills) {
        show(image, origin, area, fills);
        // The renderer knows the frame's pixels before its first band: the last band waits for nothing.
        const QRect& changed = renderer.paintedBounds();
        const bool bandsFollow = origin.y() + image.height() <= changed.bottom() || origin.x() + image.width() <= changed.right();
        if (m_shared[0] && bandsFollow)
            awaitRead(*m_shared[m_canvas]);
    };
    const bool painted = renderer.renderInBands(
        root, band, showBand, [this](const QRegion& source, const QPoint& offset) { shift(source, offset); });
    // Breathing copies the same pixels in the next frame: with the whole frame's clip it sends none.
    if (m_clipChangedThisFrame)
        keepClipOfFrame();
    XFlush(m_display.get());
    return painted;
}

void X11Presenter::keepClipOfFrame()
{
    QRegion copied;
    for (const QRegion& area : m_copiedThisFrame)
        copied += area;
    if (copied.rectCount() <= 1 || m_clip == copied)
        return;
    m_clipBands = m_copiedThisFrame;
    std::vector<XRectangle> rects = rectanglesOf(copied);
    XSetClipRectangles(m_display.get(), m_putGc->get(), 0, 0, rects.data(), int(rects.size()), YXBanded);
    m_clip = std::move(copied);
}

bool X11Presenter::takeEvent(const XEvent& event)
{
    if (isWordOnCopy(event, m_window)) {
        noteWordOnCopy(event);
        return true;
    }
    if (!m_serverSharesMemory || event.type != m_completionEvent)
        return false;
    const ShmSeg segment = reinterpret_cast<const XShmCompletionEvent&>(event).shmseg;
    for (const std::unique_ptr<SharedCanvas>& canvas : m_shared) {
        if (canvas && canvas->segment.shmseg == segment)
            canvas->beingRead = false;
    }
    return true;
}

int X11Presenter::bandRowsFor(const QSize& frame)
{
    constexpr int pixels = 3840 * 256;
    return std::clamp(pixels / std::max(frame.width(), 1), 1, std::max(frame.height(), 1));
}

QImage& X11Presenter::strip(const QSize& frame, int width)
{
    const QSize capacity(frame.width(), bandRowsFor(frame));
    if (m_capacity != capacity) {
        m_capacity = capacity;
        m_bandSize = QSize();
        m_shared = {};
        m_canvas = 0;
        if (m_serverSharesMemory) {
            for (std::unique_ptr<SharedCanvas>& canvas : m_shared)
                canvas = makeSharedCanvas(capacity);
            if (!m_shared[0] || !m_shared[1])
                m_shared = {};
        }
    }
    // No narrower than the canvas's pixels over all of the frame's rows allow.
    const int fullHeightWidth
        = int(std::size_t(capacity.width()) * std::size_t(capacity.height()) / std::size_t(std::max(frame.height(), 1)));
    const int bandWidth = std::clamp(std::max(width, fullHeightWidth), 1, frame.width());
    // Rows of the server's images are padded to 32 bits.
    const int stride = (bandWidth * m_format->bitsPerPixel() + 31) / 32 * 4;
    const std::size_t pixels = std::size_t(capacity.width()) * std::size_t(capacity.height());
    const std::size_t bytes = m_shared[0] ? std::size_t(m_shared[0]->bytes) : pixels * 4;
    const QSize size(
        bandWidth, int(std::min({std::size_t(frame.height()), bytes / std::size_t(stride), pixels / std::size_t(bandWidth)})));
    if (m_bandSize == size)
        return m_strip;
    m_bandSize = size;
    for (const std::unique_ptr<SharedCanvas>& canvas : m_shared) {
        if (canvas)
            canvas->shape(size, stride);
    }
    const bool direct = m_format->takesPaintedPixels();
    QImage& sent = direct ? m_strip : m_converted;
    const QImage::Format format = direct ? QImage::Format_ARGB32_Premultiplied : *m_format->imageFormat();
    sent = m_shared[0] ? imageOverCanvas(format) : QImage(size, format);
    if (!direct)
        m_strip = QImage(size, QImage::Format_ARGB32_Premultiplied);
    return m_strip;
}

QImage X11Presenter::imageOverCanvas(QImage::Format format) const
{
    const SharedCanvas& canvas = *m_shared[m_canvas];
    return QImage(reinterpret_cast<uchar*>(canvas.segment.shmaddr), canvas.image->width, canvas.image->height,
        canvas.image->bytes_per_line, format);
}

// None when the server cannot attach the segment (it runs on another machine, say).
std::unique_ptr<X11Presenter::SharedCanvas> X11Presenter::makeSharedCanvas(const QSize& size) const
{
    auto shared = std::make_unique<SharedCanvas>();
    shared->display = m_display.get();
    shared->image = XShmCreateImage(m_display.get(), static_cast<Visual*>(m_visual), unsigned(m_depth), ZPixmap, nullptr,
        &shared->segment, unsigned(size.width()), unsigned(size.height()));
    if (!shared->image || shared->image->bits_per_pixel != m_format->bitsPerPixel())
        return nullptr;
    shared->image->byte_order = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst;
    shared->bytes = std::size_t(shared->image->bytes_per_line) * std::size_t(size.height());
    shared->segment.shmid = shmget(IPC_PRIVATE, shared->bytes, IPC_CREAT | 0600);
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

// The requests wait in the connection's buffer until the frame ends or a strip is awaited.
void X11Presenter::show(
    const QImage& painted, const QPoint& origin, const QRegion& area, const std::vector<FramePlan::SolidFill>& fills)
{
    for (const FramePlan::SolidFill& solid : fills)
        fill(solid.area, solid.color);
    put(painted, origin, area);
}

// The server fills one colour at the speed of its memory, with no pixels sent.
void X11Presenter::fill(const QRegion& area, QRgb color)
{
    std::vector<XRectangle> rects = rectanglesOf(area);
    XSetForeground(m_display.get(), m_fillGc->get(), m_format->pixelOf(color));
    XFillRectangles(m_display.get(), m_window, m_fillGc->get(), rects.data(), int(rects.size()));
}

// Parts of the source that are hidden (under another window, with no compositor to keep them)
// are not copied; the server says so, and the next frame paints everything.
void X11Presenter::shift(const QRegion& source, const QPoint& offset)
{
    // The clip is of the destination: the rectangles' pixels alone, not the box around them.
    std::vector<XRectangle> rects = rectanglesOf(source.translated(offset));
    XSetClipRectangles(m_display.get(), m_copyGc->get(), 0, 0, rects.data(), int(rects.size()), YXBanded);
    const QRect box = source.boundingRect();
    XCopyArea(m_display.get(), m_window, m_window, m_copyGc->get(), box.x(), box.y(), unsigned(box.width()),
        unsigned(box.height()), box.x() + offset.x(), box.y() + offset.y());
    ++m_copiesUnanswered;
}

// Reads what the server has sent without waiting for more, and only while a copy has no answer.
bool X11Presenter::copiesMissedPixels()
{
    XEvent event;
    while (
        m_copiesUnanswered > 0 && XCheckIfEvent(m_display.get(), &event, isWordOnCopyInto, reinterpret_cast<XPointer>(&m_window)))
        noteWordOnCopy(event);
    return std::exchange(m_copyMissedPixels, false);
}

// A copy's answer is one NoExpose, or GraphicsExposes of which the last counts 0 more.
void X11Presenter::noteWordOnCopy(const XEvent& event)
{
    const bool missed = event.type == GraphicsExpose;
    m_copyMissedPixels = m_copyMissedPixels || missed;
    if ((!missed || event.xgraphicsexpose.count == 0) && m_copiesUnanswered > 0)
        --m_copiesUnanswered;
}

void X11Presenter::put(const QImage& painted, const QPoint& origin, const QRegion& area)
{
    if (area.isEmpty())
        return;
    m_copiedThisFrame.push_back(area);
    const QImage* sent = &painted;
    if (!m_format->takesPaintedPixels()) {
        X11PixelFormat::convert(painted, area.translated(-origin), m_converted);
        sent = &m_converted;
    }
    clipPutsTo(area);
    const QRect box = area.boundingRect();
    if (m_shared[0]) {
        SharedCanvas& canvas = *m_shared[m_canvas];
        XShmPutImage(m_display.get(), m_window, m_putGc->get(), canvas.image, box.x() - origin.x(), box.y() - origin.y(), box.x(),
            box.y(), unsigned(box.width()), unsigned(box.height()), True);
        canvas.beingRead = true;
        turnToNextCanvas();
        return;
    }
    // Pixels in the visual's layout in the machine's byte order; Xlib takes the bits per pixel
    // from the server's pixmap format for the depth, as X11PixelFormat does.
    auto* data = reinterpret_cast<char*>(const_cast<uchar*>(sent->constBits()));
    XImage* ximage = XCreateImage(m_display.get(), static_cast<Visual*>(m_visual), unsigned(m_depth), ZPixmap, 0, data,
        unsigned(sent->width()), unsigned(sent->height()), 32, int(sent->bytesPerLine()));
    if (!ximage)
        return;
    ximage->byte_order = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst;
    // The server clips what lies beyond the window.
    XPutImage(m_display.get(), m_window, m_putGc->get(), ximage, box.x() - origin.x(), box.y() - origin.y(), box.x(), box.y(),
        unsigned(box.width()), unsigned(box.height()));
    ximage->data = nullptr;  // the pixels belong to the QImage
    XDestroyImage(ximage);
}

void X11Presenter::turnToNextCanvas()
{
    m_canvas = (m_canvas + 1) % m_shared.size();
    if (m_format->takesPaintedPixels())
        m_strip = imageOverCanvas(QImage::Format_ARGB32_Premultiplied);
    else
        m_converted = imageOverCanvas(*m_format->imageFormat());
}

void X11Presenter::awaitRead(SharedCanvas& canvas)
{
    if (!canvas.beingRead)
        return;
    Completion completion {m_completionEvent, canvas.segment.shmseg};
    XEvent event;
    if (!XCheckIfEvent(m_display.get(), &event, isCompletion, reinterpret_cast<XPointer>(&completion))) {
        // Once the server has answered it has read the segment, or refused the request (the
        // window is gone, say) and sends no word of it.
        XSync(m_display.get(), False);
        XCheckIfEvent(m_display.get(), &event, isCompletion, reinterpret_cast<XPointer>(&completion));
    }
    canvas.beingRead = false;
}

// The clip the puts have serves as long as it leaves just `area` of the request's rectangle.
void X11Presenter::clipPutsTo(const QRegion& area)
{
    const QRect box = area.boundingRect();
    // A band's area the clip was made of (their rows are apart) is the clip's part in its box.
    if (m_clip && std::find(m_clipBands.begin(), m_clipBands.end(), area) != m_clipBands.end())
        return;
    if (m_clip ? m_clip->intersected(box) == area : area.rectCount() == 1)
        return;
    m_clipChangedThisFrame = true;
    if (area.rectCount() == 1) {
        XSetClipMask(m_display.get(), m_putGc->get(), None);
        m_clip.reset();
        m_clipBands.clear();
        return;
    }
    std::vector<XRectangle> rects = rectanglesOf(area);
    // A QRegion keeps its rectangles in bands from top to bottom, each from left to right.
    XSetClipRectangles(m_display.get(), m_putGc->get(), 0, 0, rects.data(), int(rects.size()), YXBanded);
    m_clip = area;
    m_clipBands = {area};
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
