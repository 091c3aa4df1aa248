#pragma once

#include "host/Surface.h"
#include "platform/qt/render/QtViewRenderer.h"

#include <QImage>

namespace vesk {

// A surface that shows nothing but keeps the whole frame, for the snapshot host to read. It
// counts as a screen of its own size.
class OffscreenSurface final : public Surface {
public:
    explicit OffscreenSurface(const Size& size)
        : m_frame({0, 0}, size)
    {}

    [[nodiscard]] Rect frame() const override { return m_frame; }
    void setFrame(const Rect& frame) override
    {
        m_frame = frame;
        contentDidResize(frame.size);
    }
    [[nodiscard]] std::optional<ScreenInfo> screen() const override { return ScreenInfo {"snapshot", m_frame}; }
    [[nodiscard]] std::vector<ScreenInfo> screens() const override { return {{"snapshot", m_frame}}; }
    bool renderChanges(QtViewRenderer& renderer, View& root) override { return renderer.render(root, m_image); }

    // The frame painted last (null before the first).
    [[nodiscard]] const QImage& image() const { return m_image; }

private:
    Rect m_frame;
    QImage m_image;
};

}  // namespace vesk
