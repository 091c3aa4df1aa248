#pragma once

#include "platform/view/AlphaAnimation.h"
#include "platform/view/ScreenSaverView.h"
#include "saver/view/SaverServices.h"

#include <optional>

namespace vesk {

class VeskView;

// The principal view the host creates for every screen and for the preview: a black backdrop
// around exactly one VeskView, which it keeps at its own bounds, forwards the host's calls to,
// and fades in once, shortly after the first start, so that the saver never pops in.
class PremiumStartupView final : public ScreenSaverView {
public:
    static constexpr double animationInterval = 1.0 / 30;  // seconds
    static constexpr double fadeInDelay = 0.45;            // seconds
    static constexpr double fadeInDuration = 1.35;         // seconds, ease-out

    PremiumStartupView(const Rect& frame, bool isPreview, SaverServices& services);
    ~PremiumStartupView() override;

    [[nodiscard]] VeskView& veskView() const { return *m_veskView; }

    void startAnimation() override;
    void stopAnimation() override;
    void animateOneFrame() override;
    [[nodiscard]] double nextChangeTime() override;
    void setFrameSize(const Size& size) override;
    // The host's screens changed (added, removed, moved, another primary).
    void screensDidChange();

protected:
    void viewDidMoveToSuperview() override;
    void viewDidMoveToWindow() override;

private:
    // At most once in the view's life, whichever of start, frame and window comes first.
    void scheduleContentFadeIn();
    void beginContentFadeIn();
    void advanceContentFadeIn();

    SaverServices& m_services;
    VeskView* m_veskView = nullptr;  // owned by this view's subviews; set by construction
    bool m_didScheduleFadeIn = false;
    // The running fade; advanced from the frame callback, so it runs on the host's clock.
    std::optional<AlphaAnimation> m_contentFadeIn;
};

}  // namespace vesk
