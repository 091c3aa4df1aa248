#include "platform/view/TimingCurve.h"

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

// One coordinate of the curve at parameter t, with the end points at 0 and 1.
double bezier(double t, double p1, double p2)
{
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double t, double p1, double p2)
{
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

}  // namespace

double TimingCurve::progress(double timeFraction) const
{
    const double x = std::clamp(timeFraction, 0.0, 1.0);
    if (x == 0 || x == 1)
        return x;
    return bezier(parameterForX(x), m_y1, m_y2);
}

// x(t) rises monotonically for control points inside 0...1: Newton steps where the slope
// allows, bisection otherwise.
double TimingCurve::parameterForX(double x) const
{
    constexpr double tolerance = 1e-9;
    double t = x;
    for (int step = 0; step < 8; ++step) {
        const double error = bezier(t, m_x1, m_x2) - x;
        if (std::abs(error) < tolerance)
            return t;
        const double slope = bezierSlope(t, m_x1, m_x2);
        if (std::abs(slope) < 1e-6)
            break;
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    double low = 0;
    double high = 1;
    t = x;
    for (int step = 0; step < 60 && high - low > tolerance; ++step) {
        if (bezier(t, m_x1, m_x2) < x)
            low = t;
        else
            high = t;
        t = (low + high) / 2;
    }
    return t;
}

}  // namespace vesk
