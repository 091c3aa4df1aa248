// The floor of a breathing picture on X11, to hold the saver's ambient mode against: every ink
// pixel of a picture (each pixel that differs from its top-left one, the background) is
// written by this process into memory shared with the X server and put into a full-screen
// window 30 times a second, the request clipped to exactly those pixels, one round trip a
// frame. The ink fades as the saver's breathing does, by a table of its coverage.
// usage: ink_floor PICTURE.png     (prints the count of ink pixels, then runs until ended)

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <thread>
#include <vector>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

constexpr auto frameTime = std::chrono::nanoseconds(1'000'000'000 / 30);
constexpr double breathSeconds = 4;

// The ink of a picture in one colour over one background: where each pixel lies in the box
// and how much of the ink colour it holds.
struct Ink {
    QRect box;
    std::vector<std::uint32_t> offsets;  // into the box, row by row
    std::vector<std::uint8_t> coverage;
    std::vector<XRectangle> runs;  // each row's spans, in frame pixels, top to bottom
    QRgb background = 0;
    QRgb color = 0;
};

int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

Ink inkOf(const QImage& picture)
{
    Ink ink;
    ink.background = picture.pixel(0, 0);
    int farthest = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (row[x] == ink.background)
                continue;
            ink.box |= QRect(x, y, 1, 1);
            if (const int d = distance(row[x], ink.background); d > farthest) {
                farthest = d;
                ink.color = row[x];
            }
        }
    }
    for (int y = ink.box.top(); y <= ink.box.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int runStart = -1;
        for (int x = ink.box.left(); x <= ink.box.right() + 1; ++x) {
            const bool inked = x <= ink.box.right() && row[x] != ink.background;
            if (inked) {
                ink.offsets.push_back(std::uint32_t((y - ink.box.top()) * ink.box.width() + (x - ink.box.left())));
                ink.coverage.push_back(std::uint8_t(std::lround(255.0 * distance(row[x], ink.background) / farthest)));
                if (runStart < 0)
                    runStart = x;
            } else if (runStart >= 0) {
                ink.runs.push_back({short(runStart), short(y), static_cast<unsigned short>(x - runStart), 1});
                runStart = -1;
            }
        }
    }
    return ink;
}

// Each coverage's pixel with the ink at `level` (0 to 1) over the background.
void fillTable(std::uint32_t* table, const Ink& ink, double level)
{
    for (int c = 0; c < 256; ++c) {
        const double a = level * c / 255;
        const auto mix = [a](int under, int over) { return std::uint32_t(std::lround(under + (over - under) * a)); };
        table[c] = mix(qRed(ink.background), qRed(ink.color)) << 16 | mix(qGreen(ink.background), qGreen(ink.color)) << 8
            | mix(qBlue(ink.background), qBlue(ink.color));
    }
}

void waitForExpose(Display* display, Window window)
{
    XEvent event;
    do
        XWindowEvent(display, window, ExposureMask, &event);
    while (event.xexpose.count != 0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ink_floor PICTURE.png\n");
        return 2;
    }
    const QImage picture = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        std::fprintf(stderr, "ink_floor: cannot read %s\n", argv[1]);
        return 1;
    }
    const Ink ink = inkOf(picture);
    if (ink.offsets.empty()) {
        std::fprintf(stderr, "ink_floor: %s has no ink\n", argv[1]);
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "ink_floor: needs an X display with shared memory\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    if (DefaultDepth(display, screen) != 24 || visual->red_mask != 0xFF0000 || visual->blue_mask != 0xFF) {
        std::fprintf(stderr, "ink_floor: needs a 24-bit visual in RGB order\n");
        return 1;
    }
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    attributes.background_pixel = ink.background & 0xFFFFFF;
    attributes.event_mask = ExposureMask;
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, unsigned(picture.width()),
        unsigned(picture.height()), 0, 24, InputOutput, visual, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(display, window);
    waitForExpose(display, window);

    XShmSegmentInfo segment {};
    XImage* image
        = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &segment, unsigned(ink.box.width()), unsigned(ink.box.height()));
    if (!image) {
        std::fprintf(stderr, "ink_floor: the server makes no shared image\n");
        return 1;
    }
    segment.shmid = shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * std::size_t(image->height), IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    shmctl(segment.shmid, IPC_RMID, nullptr);
    segment.readOnly = True;
    XShmAttach(display, &segment);
    GC gc = XCreateGC(display, window, 0, nullptr);
    // The region never changes: the server is told it once.
    std::vector<XRectangle> runs = ink.runs;
    XSetClipRectangles(display, gc, 0, 0, runs.data(), int(runs.size()), YXBanded);
    XSync(display, False);
    std::printf("ink pixels: %zu\n", ink.offsets.size());
    std::fflush(stdout);

    auto* pixels = reinterpret_cast<std::uint32_t*>(image->data);
    std::uint32_t table[256];
    auto at = std::chrono::steady_clock::now();
    for (long frame = 0;; ++frame) {
        const double phase = 2 * std::numbers::pi * double(frame) / (30 * breathSeconds);
        fillTable(table, ink, 0.6 + 0.4 * std::sin(phase));
        for (std::size_t i = 0; i < ink.offsets.size(); ++i)
            pixels[ink.offsets[i]] = table[ink.coverage[i]];
        XShmPutImage(display, window, gc, image, 0, 0, ink.box.x(), ink.box.y(), unsigned(ink.box.width()),
            unsigned(ink.box.height()), False);
        // The next frame writes the segment again only once the server has read it.
        XSync(display, False);
        at += frameTime;
        std::this_thread::sleep_until(at);
    }
}
