/*
 * Wraps the saver view in a black backdrop and fades it in once. The inner view starts at alpha 0;
 * the first call of startAnimation, animateOneFrame or the move to a window schedules the fade, a
 * delayed task on the main queue sets it up, and the animated frames after that apply its alpha.
 * Animation calls, size changes and screen changes are passed on to the inner view, which is kept
 * at the full bounds.
 */
#include "saver/view/PremiumStartupView.h"

#include "platform/view/Window.h"
#include "saver/look/FontResolver.h"
#include "saver/view/VeskView.h"

namespace vesk {

PremiumStartupView::PremiumStartupView(const Rect& frame, bool isPreview, SaverServices& services)
    : ScreenSaverView(frame, isPreview)
    , m_services(services)
{
    // The bundled fonts must be usable before the saver view measures its first digit.
    FontResolver::registerBundledFonts(services.fonts);
    // The whole backdrop: the view draws nothing on top of its black layer.
    setLayerBackgroundColor(Color::black());
    setAnimationTimeInterval(animationInterval);
    setAutoresizingMask(WidthSizable | HeightSizable);

    auto saver = std::make_unique<VeskView>(bounds(), isPreview, services);
    saver->setAutoresizingMask(WidthSizable | HeightSizable);
    saver->setAlpha(0);
    m_veskView = addSubview(std::move(saver));
}

PremiumStartupView::~PremiumStartupView() = default;

void PremiumStartupView::startAnimation()
{
    ScreenSaverView::startAnimation();
    m_veskView->startAnimation();
    scheduleContentFadeIn();
}

void PremiumStartupView::stopAnimation()
{
    m_veskView->stopAnimation();
    ScreenSaverView::stopAnimation();
}

void PremiumStartupView::animateOneFrame()
{
    m_veskView->animateOneFrame();
    scheduleContentFadeIn();
    advanceContentFadeIn();
}

double PremiumStartupView::nextChangeTime()
{
    // Before the fade is scheduled and while it runs, a frame is wanted at once; during the delay
    // and afterwards the inner view decides.
    if (!m_didScheduleFadeIn || m_contentFadeIn)
        return m_services.clock.monotonic();
    return m_veskView->nextChangeTime();
}

void PremiumStartupView::setFrameSize(const Size& size)
{
    ScreenSaverView::setFrameSize(size);
    m_veskView->setFrame(bounds());
    setNeedsDisplay();
}

void PremiumStartupView::screensDidChange()
{
    m_veskView->screensDidChange();
}

void PremiumStartupView::viewDidMoveToSuperview()
{
    if (superview() && !isPreview())
        setFrame(superview()->bounds());
    m_veskView->setFrame(bounds());
}

void PremiumStartupView::viewDidMoveToWindow()
{
    Window* host = window();
    if (host && !isPreview()) {
        if (const auto screen = host->screen()) {
            const Rect frame = host->frame();
            // A shortfall of up to one unit is tolerated: on a screen 1920 wide, a window of 1919
            // stays and one of 1918 is enlarged.
            if (frame.width() < screen->frame.width() - 1 || frame.height() < screen->frame.height() - 1)
                host->setFrame(screen->frame);
        }
    }
    m_veskView->setFrame(bounds());
    scheduleContentFadeIn();
}

void PremiumStartupView::scheduleContentFadeIn()
{
    // The flag is never cleared, so stopping and starting the animation again does not replay the
    // fade.
    if (m_didScheduleFadeIn)
        return;
    m_didScheduleFadeIn = true;
    m_veskView->setAlpha(0);
    m_services.mainQueue.asyncAfter(fadeInDelay, [this, host = lifetime(), saver = m_veskView->lifetime()] {
        // The task holds a raw this and may run after either view is gone, so both lifetimes are
        // checked before anything is touched.
        if (host.expired() || saver.expired())
            return;
        beginContentFadeIn();
    });
}

void PremiumStartupView::beginContentFadeIn()
{
    m_veskView->setFrame(bounds());
    m_contentFadeIn
        = AlphaAnimation {m_veskView->alpha(), 1, m_services.clock.monotonic(), fadeInDuration, TimingCurve::easeOut()};
}

void PremiumStartupView::advanceContentFadeIn()
{
    if (!m_contentFadeIn)
        return;
    const double now = m_services.clock.monotonic();
    m_veskView->setAlpha(m_contentFadeIn->alphaAt(now));
    // Dropped only after the last alpha is applied; nextChangeTime then returns to the inner
    // view's schedule.
    if (m_contentFadeIn->isFinishedAt(now))
        m_contentFadeIn.reset();
}

}  // namespace vesk
