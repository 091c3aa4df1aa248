#pragma once

#include "platform/values/Color.h"
#include "saver/view/TimedPart.h"

#include <optional>

namespace vesk {

// The full-screen view's background: black until its first frame at the final size, then a
// fade into the background colour. The preview shows the colour at once and redraws always.
class BackgroundFade {
public:
    static constexpr double duration = 0.8;      // seconds
    static constexpr double redrawWindow = 0.9;  // seconds after the start

    explicit BackgroundFade(bool isPreview)
        : m_isPreview(isPreview)
    {}

    // The fade starts once; later calls keep the first start.
    void start(FrameTime now);
    [[nodiscard]] std::optional<MonotonicTime> startTime() const { return m_start; }

    // Whether the frame at `now` draws the background again.
    [[nodiscard]] bool advance(FrameTime now) const { return isChanging(now); }
    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const { return isChanging(now) ? now.monotonic : never; }

    // What the background shows at `now` on the way to `background`.
    [[nodiscard]] Color color(FrameTime now, const Color& background) const;

private:
    [[nodiscard]] bool isChanging(FrameTime now) const;

    bool m_isPreview;
    std::optional<MonotonicTime> m_start;
};

static_assert(TimedPart<BackgroundFade>);

}  // namespace vesk
