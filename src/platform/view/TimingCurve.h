#pragma once

namespace vesk {

// A cubic Bézier timing curve from (0, 0) to (1, 1) through two control points: maps the
// elapsed fraction of an animation's time to the fraction of its change.
class TimingCurve {
public:
    constexpr TimingCurve(double x1, double y1, double x2, double y2)
        : m_x1(x1)
        , m_y1(y1)
        , m_x2(x2)
        , m_y2(y2)
    {}

    // Starts at full speed and slows down to the end.
    static constexpr TimingCurve easeOut() { return {0, 0, 0.58, 1}; }
    static constexpr TimingCurve linear() { return {0, 0, 1, 1}; }

    // `timeFraction` is limited to 0...1.
    [[nodiscard]] double progress(double timeFraction) const;

private:
    [[nodiscard]] double parameterForX(double x) const;

    double m_x1;
    double m_y1;
    double m_x2;
    double m_y2;
};

}  // namespace vesk
