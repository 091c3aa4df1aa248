/*
 * Runs one view's frame loop on a single-shot timer. The constructor puts the view on the surface
 * and paints it once; start() begins the animation and, when timed, plans the first frame. Each
 * timeout runs a frame and plans the next. The dispatcher also asks for a plan before it blocks,
 * and that plan can bring a running timer forward but not push it back.
 */
#include "host/PrincipalViewDriver.h"

#include "host/Surface.h"
#include "platform/qt/render/QtViewRenderer.h"
#include "platform/view/FrameSchedule.h"

#include <QAbstractEventDispatcher>

#include <algorithm>
#include <cmath>

namespace vesk {

PrincipalViewDriver::PrincipalViewDriver(SaverServices& services, const QtFontBackend& fonts, Surface& surface, bool isPreview)
    : m_clock(services.clock)
    , m_surface(surface)
    , m_renderer(std::make_unique<QtViewRenderer>(fonts))
    , m_view(std::make_unique<PremiumStartupView>(Rect {{0, 0}, surface.frame().size}, isPreview, services))
{
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &PrincipalViewDriver::runScheduledFrame);
    surface.setContent(*m_view);
    renderChanges();
}

PrincipalViewDriver::~PrincipalViewDriver()
{
    m_frameTimer.stop();
    if (m_view->isAnimating())
        m_view->stopAnimation();
    m_view->setWindow(nullptr);
}

void PrincipalViewDriver::start(bool timed)
{
    m_view->startAnimation();
    if (!timed)
        return;
    m_lastFrame = m_clock.monotonic();
    planNextFrame();
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &PrincipalViewDriver::planNextFrame);
}

bool PrincipalViewDriver::runFrame()
{
    m_view->animateOneFrame();
    return renderChanges();
}

bool PrincipalViewDriver::renderChanges()
{
    return m_surface.renderChanges(*m_renderer, *m_view);
}

void PrincipalViewDriver::runScheduledFrame()
{
    // Cleared first, or planNextFrame would find this past time no later than the next frame and
    // return with no timer running.
    m_plannedFrame.reset();
    m_lastFrame = m_clock.monotonic();
    runFrame();
    planNextFrame();
}

// A change waiting to be shown (an event marked a view) takes the next tick.
void PrincipalViewDriver::planNextFrame()
{
    const double now = m_clock.monotonic();
    const double change = m_view->treeNeedsComposite() ? now : m_view->nextChangeTime();
    const double next = FrameSchedule::nextFrame(m_lastFrame, m_view->animationTimeInterval(), change);
    // With a frame planned at 5.0 s, an answer of 5.2 leaves the timer alone and 4.9 restarts it.
    if (m_plannedFrame && *m_plannedFrame <= next)
        return;
    m_plannedFrame = next;
    // Bounded, so that a setting written without a notification is seen within a second.
    const double delay = std::clamp(next - now, 0.0, FrameSchedule::longestSleep);
    // Rounded up so as not to wake just short of the frame: 0.0162 s becomes 17 ms.
    m_frameTimer.start(int(std::ceil(delay * 1000)));
}

}  // namespace vesk
