#pragma once

#include "platform/view/Geometry.h"
#include "saver/view/TimedPart.h"

#include <optional>

namespace vesk {

// The slow drift that keeps the content from burning into the screen: an offset of at most
// `amplitude` of the view's size on two sine paths, taken in steps at least `stepInterval` apart.
// The preview never drifts.
class BurnInDrift {
public:
    static constexpr double horizontalPeriod = 1200;  // seconds
    static constexpr double verticalPeriod = 1941.6;  // seconds
    static constexpr double amplitude = 0.015;        // of the view's width and height
    static constexpr double stepInterval = 5;         // seconds, at least, between two steps

    explicit BurnInDrift(bool isPreview)
        : m_isPreview(isPreview)
    {}

    // Where the drift puts content of `size` at the wall time `wall`, in whole points.
    [[nodiscard]] static Point offset(double wall, const Size& size);

    // Whether the content steps to its offset at `now` (only a step that lands elsewhere moves it).
    [[nodiscard]] bool advance(FrameTime now);
    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const;
    // The next frame steps.
    void forgetLastStep() { m_lastStep.reset(); }

private:
    bool m_isPreview;
    std::optional<MonotonicTime> m_lastStep;
};

static_assert(TimedPart<BurnInDrift>);

}  // namespace vesk
