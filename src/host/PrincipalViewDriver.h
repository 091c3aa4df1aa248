#pragma once

#include "saver/view/PremiumStartupView.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace vesk {

class QtFontBackend;
class QtViewRenderer;
class Surface;

// The host's side of the screen-saver contract for one principal view on one surface: it
// creates the view with the surface's size and the preview flag, places it on the surface,
// starts it, calls animateOneFrame at the interval the view asks for, and after each frame
// renders and presents what changed. A frame in which nothing changed paints nothing.
class PrincipalViewDriver final : public QObject {
    Q_OBJECT

public:
    PrincipalViewDriver(SaverServices& services, const QtFontBackend& fonts, Surface& surface, bool isPreview);
    ~PrincipalViewDriver() override;

    [[nodiscard]] PremiumStartupView& view() const { return *m_view; }

    // Starts the view; with `timed`, frames then follow on a timer of the view's interval.
    void start(bool timed);
    // One frame: the view's frame callback, then rendering and presenting what changed.
    // Returns whether anything was painted.
    bool runFrame();
    // Renders and presents what changed without a frame callback; whether anything was painted.
    bool renderChanges();

private:
    Surface& m_surface;
    std::unique_ptr<QtViewRenderer> m_renderer;
    std::unique_ptr<PremiumStartupView> m_view;
    QTimer m_frameTimer;
};

}  // namespace vesk
