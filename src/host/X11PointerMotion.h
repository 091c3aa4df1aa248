#pragma once

#include "host/PointerTravel.h"

#include <QObject>

#include <map>
#include <memory>

class QSocketNotifier;
struct _XDisplay;

namespace vesk {

// The moves of the pointing devices on the display of $DISPLAY, from XInput 2's raw events on a
// connection of its own: they come from the devices alone, so a pointer the server warps (as it
// does when outputs are rearranged) does not count, and they reach it whichever window is on top.
class X11PointerMotion final : public QObject {
    Q_OBJECT

public:
    // None when there is no display or it has no XInput 2.
    [[nodiscard]] static std::unique_ptr<X11PointerMotion> open();
    ~X11PointerMotion() override;

signals:
    // A device moved the pointer PointerTravel::realMoveDistance or more since this was opened.
    void movedFar();

private:
    // How a device's x or y axis reports.
    struct AxisScale {
        PointerTravel::Report report = PointerTravel::Report::Step;
        double minimum = 0;
        double pixelsPerUnit = 1;
    };
    struct Device {
        bool isPointer = false;
        AxisScale axes[2];
    };

    X11PointerMotion(_XDisplay* display, int opcode);
    void processEvents();
    void addRawMotion(int deviceId, const unsigned char* mask, int maskLength, const double* values);
    [[nodiscard]] const Device& device(int deviceId);

    _XDisplay* m_display;
    int m_opcode;
    std::unique_ptr<QSocketNotifier> m_events;
    std::map<int, Device> m_devices;
    PointerTravel m_travel;
};

}  // namespace vesk
