#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
struct _XDisplay;

namespace vesk {

// The monitors that RandR shows on the display of $DISPLAY, on a connection of its own. Qt
// stands a screen of its own making in for the last monitor that goes, and says nothing of it.
class X11Monitors final : public QObject {
    Q_OBJECT

public:
    // None when there is no display or it has no RandR 1.5.
    [[nodiscard]] static std::unique_ptr<X11Monitors> open();
    ~X11Monitors() override;

    // The names of the monitors that show a picture now.
    [[nodiscard]] std::vector<std::string> activeNames() const;

signals:
    // Outputs or monitors were switched, moved or resized.
    void changed();

private:
    X11Monitors(_XDisplay* display, int eventBase);
    void processEvents();

    _XDisplay* m_display;
    int m_eventBase;
    std::unique_ptr<QSocketNotifier> m_events;
};

}  // namespace vesk
