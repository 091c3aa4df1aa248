#pragma once

#include "saver/view/TimedPart.h"

#include <optional>

namespace vesk {

// The content's fade-in from its start, and the breathing that follows it in the ambient mode.
class ContentFade {
public:
    static constexpr double delay = 0.5;   // seconds after the start
    static constexpr double length = 1.5;  // seconds

    void start(FrameTime now) { m_start = now.monotonic; }
    // The content waits, for the first value, until the next start.
    void reset() { m_start.reset(); }
    // The content counts as faded in since `now`.
    void showInFull(FrameTime now) { m_start = now.monotonic - (delay + length); }
    [[nodiscard]] std::optional<MonotonicTime> startTime() const { return m_start; }

    // The ambient mode: once faded in, the content breathes, and the view redraws every frame.
    void setBreathing(bool on) { m_breathing = on; }
    [[nodiscard]] bool breathes() const { return m_breathing; }
    // The next breath starts full.
    void restartBreathing() { m_breathStart.reset(); }

    // The content's opacity at `now`; none while it waits for its start.
    [[nodiscard]] std::optional<double> advance(FrameTime now);
    [[nodiscard]] MonotonicTime nextChange(FrameTime now) const;

private:
    std::optional<MonotonicTime> m_start;
    std::optional<MonotonicTime> m_breathStart;
    bool m_breathing = false;
};

static_assert(TimedPart<ContentFade>);

}  // namespace vesk
