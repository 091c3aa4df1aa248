#include "host/PrincipalViewDriver.h"

#include "host/Surface.h"
#include "platform/qt/QtViewRenderer.h"

#include <cmath>

namespace vesk {

PrincipalViewDriver::PrincipalViewDriver(SaverServices& services, const QtFontBackend& fonts, Surface& surface, bool isPreview)
    : m_surface(surface)
    , m_renderer(std::make_unique<QtViewRenderer>(fonts))
    , m_view(std::make_unique<PremiumStartupView>(Rect {{0, 0}, surface.frame().size}, isPreview, services))
{
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &PrincipalViewDriver::runFrame);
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
    if (timed)
        m_frameTimer.start(int(std::lround(m_view->animationTimeInterval() * 1000)));
}

bool PrincipalViewDriver::runFrame()
{
    m_view->animateOneFrame();
    const int interval = int(std::lround(m_view->animationTimeInterval() * 1000));
    if (m_frameTimer.isActive() && m_frameTimer.interval() != interval)
        m_frameTimer.setInterval(interval);
    return renderChanges();
}

bool PrincipalViewDriver::renderChanges()
{
    return m_surface.renderChanges(*m_renderer, *m_view);
}

}  // namespace vesk
