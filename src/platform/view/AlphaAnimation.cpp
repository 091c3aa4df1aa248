/*
 * Interpolates alpha along the curve, and returns exactly toAlpha once the time is up, whatever
 * the curve yields.
 */
#include "platform/view/AlphaAnimation.h"

namespace vesk {

double AlphaAnimation::alphaAt(double now) const
{
    if (isFinishedAt(now))
        return toAlpha;
    const double timeFraction = duration > 0 ? (now - startTime) / duration : 1;
    return fromAlpha + (toAlpha - fromAlpha) * curve.progress(timeFraction);
}

}  // namespace vesk
