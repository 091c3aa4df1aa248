#pragma once

#include "saver/view/PremiumStartupView.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace vesk {

class QtFontBackend;
class QtViewRenderer;
class Surface;

// The host's side of the screen-saver contract for one principal view on one surface: it
// creates the view with the surface's size and the preview flag, places it on the surface,
// starts it, calls animateOneFrame on the grid of the interval the view asks for, and after
// each frame renders and presents what changed. Between the view's changes it sleeps (see
// FrameSchedule); whenever the event loop is about to wait, it asks the view again, since an
// answer, a notification or a timer of the main queue may have changed it.
class PrincipalViewDriver final : public QObject {
    Q_OBJECT

public:
    PrincipalViewDriver(SaverServices& services, const QtFontBackend& fonts, Surface& surface, bool isPreview);
    ~PrincipalViewDriver() override;

    [[nodiscard]] PremiumStartupView& view() const { return *m_view; }

    // Starts the view; with `timed`, frames then follow on their schedule.
    void start(bool timed);
    // One frame: the view's frame callback, then rendering and presenting what changed.
    // Returns whether anything was painted.
    bool runFrame();
    // Renders and presents what changed without a frame callback; whether anything was painted.
    bool renderChanges();

private:
    void runScheduledFrame();
    void planNextFrame();

    const Clock& m_clock;
    Surface& m_surface;
    std::unique_ptr<QtViewRenderer> m_renderer;
    std::unique_ptr<PremiumStartupView> m_view;
    QTimer m_frameTimer;
    double m_lastFrame = 0;                // seconds on the view's monotonic clock
    std::optional<double> m_plannedFrame;  // while the timer runs
};

}  // namespace vesk
