/*
 * Listens for raw device motion on a private X connection and reports when the pointer has
 * travelled far. The factory checks for XInput 2 and selects the events before constructing the
 * object, whose socket notifier then wakes the event handler. Each raw event is split into its x
 * and y values, scaled by what is remembered about its device, and added to one shared travel
 * record. That record is tested once the queue is empty.
 */
#include "host/X11PointerMotion.h"

#include <QSocketNotifier>

// Xlib last: its macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace vesk {

std::unique_ptr<X11PointerMotion> X11PointerMotion::open()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int opcode = 0;
    int event = 0;
    int error = 0;
    // In and out: the version asked for goes in, and the call overwrites both numbers with what
    // the server supports.
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success || major < 2) {
        XCloseDisplay(display);
        return nullptr;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XIEventMask mask {XIAllDevices, int(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    // The selection would otherwise sit in Xlib's output buffer, and the notifier wakes only for
    // what the server sends.
    XFlush(display);
    return std::unique_ptr<X11PointerMotion>(new X11PointerMotion(display, opcode));
}

X11PointerMotion::X11PointerMotion(Display* display, int opcode)
    : m_display(display)
    , m_opcode(opcode)
    , m_events(std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read))
{
    connect(m_events.get(), &QSocketNotifier::activated, this, &X11PointerMotion::processEvents);
}

X11PointerMotion::~X11PointerMotion()
{
    // The notifier watches the connection's descriptor, so it goes before that is closed.
    m_events.reset();
    XCloseDisplay(m_display);
}

void X11PointerMotion::processEvents()
{
    // Xlib may take several events off the socket in one read; any left in its queue would not
    // wake the notifier again.
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie& cookie = event.xcookie;
        // The data is fetched last, so only a cookie of this extension gets it, and each one
        // fetched is freed below.
        if (cookie.type != GenericEvent || cookie.extension != m_opcode || !XGetEventData(m_display, &cookie))
            continue;
        if (cookie.evtype == XI_RawMotion) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
            addRawMotion(raw->deviceid, raw->valuators.mask, raw->valuators.mask_len, raw->raw_values);
        }
        XFreeEventData(m_display, &cookie);
    }
    if (m_travel.hasMovedFar())
        emit movedFar();
}

// The raw values come in the order of the valuators set in the mask; x and y are the first two.
void X11PointerMotion::addRawMotion(int deviceId, const unsigned char* mask, int maskLength, const double* values)
{
    const Device& source = device(deviceId);
    if (!source.isPointer)
        return;
    const double* value = values;
    for (int axis = 0; axis < 2 && axis < maskLength * 8; ++axis) {
        // Unset axes have no slot in the values: with only y set, the first value is y's, so
        // `value` stays put here.
        if (!XIMaskIsSet(mask, axis))
            continue;
        const AxisScale& scale = source.axes[axis];
        const double pixels
            = scale.report == PointerTravel::Report::Position ? (*value - scale.minimum) * scale.pixelsPerUnit : *value;
        m_travel.add(deviceId, axis, scale.report, pixels);
        ++value;
    }
}

// Master pointers repeat their devices' moves: only the devices count. An absolute axis with a
// range spans the screen.
const X11PointerMotion::Device& X11PointerMotion::device(int deviceId)
{
    if (const auto known = m_devices.find(deviceId); known != m_devices.end())
        return known->second;
    Device found;
    int count = 0;
    XIDeviceInfo* info = XIQueryDevice(m_display, deviceId, &count);
    if (info && count == 1 && (info->use == XISlavePointer || info->use == XIFloatingSlave)) {
        found.isPointer = true;
        const int span[2]
            = {DisplayWidth(m_display, DefaultScreen(m_display)), DisplayHeight(m_display, DefaultScreen(m_display))};
        for (int i = 0; i < info->num_classes; ++i) {
            if (info->classes[i]->type != XIValuatorClass)
                continue;
            const auto* valuator = reinterpret_cast<const XIValuatorClassInfo*>(info->classes[i]);
            if (valuator->number < 0 || valuator->number > 1 || valuator->mode != XIModeAbsolute)
                continue;
            AxisScale& scale = found.axes[valuator->number];
            scale.report = PointerTravel::Report::Position;
            if (valuator->max > valuator->min) {
                // With a range of 100 to 4100 on a screen 2000 pixels wide, a unit is 0.5 pixels
                // and a raw 1100 becomes 500. Without a range the defaults stay, and the division
                // by zero is avoided.
                scale.minimum = valuator->min;
                scale.pixelsPerUnit = span[valuator->number] / (valuator->max - valuator->min);
            }
        }
    }
    if (info)
        XIFreeDeviceInfo(info);
    // Devices that do not count are stored too, so their later events need no round trip to the
    // server. References into a map survive later insertions.
    return m_devices.emplace(deviceId, found).first->second;
}

}  // namespace vesk
