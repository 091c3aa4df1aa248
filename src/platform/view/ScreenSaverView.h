#pragma once

#include "platform/view/View.h"

namespace vesk {

// The base of a principal view: the host creates it with a frame and the preview flag, calls
// startAnimation, then animateOneFrame at the view's animation interval, draws what was marked,
// and calls stopAnimation when the saver ends.
class ScreenSaverView : public View {
public:
    ScreenSaverView(const Rect& frame, bool isPreview);

    [[nodiscard]] bool isPreview() const { return m_isPreview; }
    [[nodiscard]] bool isAnimating() const { return m_isAnimating; }
    [[nodiscard]] double animationTimeInterval() const { return m_animationTimeInterval; }
    void setAnimationTimeInterval(double seconds) { m_animationTimeInterval = seconds; }

    virtual void startAnimation() { m_isAnimating = true; }
    virtual void stopAnimation() { m_isAnimating = false; }
    virtual void animateOneFrame() {}
    // The earliest time (seconds on the monotonic clock of the view's Clock) at which a frame
    // can change what the view shows or does, as its state stands after the last frame; the
    // host may skip the frames before it. A time that is not later than now asks for the next
    // frame.
    [[nodiscard]] virtual double nextChangeTime() { return 0; }
    [[nodiscard]] virtual bool hasConfigureSheet() const { return false; }

private:
    bool m_isPreview;
    bool m_isAnimating = false;
    double m_animationTimeInterval = 1.0 / 30;  // seconds
};

}  // namespace vesk
