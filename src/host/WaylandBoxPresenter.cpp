/*
 * Shows a frame as two layers: a one-pixel backdrop stretched over the toplevel, and a subsurface
 * box holding the content. renderChanges composes the tree, places the box and paints it into a
 * pool slot. The result waits until showWaiting commits it, at once or from frameDone when the
 * toplevel still waits for a frame. Frames painted in the meantime go into the same slot, and
 * m_unshown gathers their damage.
 */
#include "host/WaylandBoxPresenter.h"

#include "host/CoarseRegion.h"
#include "host/WaylandBufferRects.h"
#include "platform/qt/render/QtViewRenderer.h"
#include "platform/view/View.h"
#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/WaylandDisplay.h"
#include "platform/wayland/WaylandToplevel.h"

#include <QPainter>

#include <cstring>

namespace vesk {

namespace {

// A frame without a backdrop has its box cover all of it; the colour behind is never seen.
constexpr QRgb hiddenBackdrop = 0xFF000000;

constexpr std::size_t mostBackdropBuffers = 3;

int roundDown(int value, int step)
{
    // Division truncates toward zero, so this is a true floor only from zero up: 7 by 2 gives 6,
    // but -1 gives 0.
    return value / step * step;
}

int roundUp(int value, int step)
{
    return (value + step - 1) / step * step;
}

}  // namespace

WaylandBoxPresenter::WaylandBoxPresenter(WaylandToplevel& toplevel, const WaylandDisplay& display)
    : m_toplevel(toplevel)
    , m_shm(display.shm())
    , m_subsurface(display.compositor(), display.compositorVersion(), display.subcompositor(), toplevel.surface())
    , m_pool(display.shm())
{}

WaylandBoxPresenter::~WaylandBoxPresenter() = default;

void WaylandBoxPresenter::setScale(int scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    // An empty frame size differs from the next real one, so the next renderChanges repaints
    // everything.
    reset(QSize());
}

bool WaylandBoxPresenter::renderChanges(QtViewRenderer& renderer, View& root, bool repaintAll)
{
    const QSize size = framePixelSize(root);
    if (size.isEmpty())
        return false;
    if (size != m_frameSize) {
        reset(size);
        repaintAll = true;
    }
    if (!repaintAll && !root.treeNeedsComposite())
        return false;
    // A frame still waiting can be painted over in its own slot. Without one a free buffer is
    // needed, and that is settled before the tree is composed.
    if (!m_waitingSlot && !m_pool.canTake())
        return false;
    if (repaintAll)
        renderer.invalidate();
    const std::optional<QtViewRenderer::ContentBox> content = renderer.composeContent(root);
    if (!content)
        return false;
    // placeBox compares with the previous m_box and m_content, so both are updated after it.
    const QRect box = placeBox(content->box);
    m_backdrop = content->backdrop.value_or(hiddenBackdrop);
    m_content = content->box;
    m_box = box;
    m_waiting = true;
    if (box.isEmpty()) {
        // The box's buffers hold nothing of the frames to come.
        renderer.invalidate();
    } else {
        if (box.size() != m_pool.size()) {
            // Resizing destroys the slots, so a kept m_waitingSlot would dangle.
            m_pool.resize(box.size());
            m_waitingSlot = nullptr;
            m_unshown = QRegion();
            renderer.invalidate();
        }
        ShmFramePool::Slot* slot = m_waitingSlot ? m_waitingSlot : m_pool.take();
        if (!slot) {
            renderer.invalidate();
            return false;
        }
        // With no earlier frame to copy from, the renderer has to paint the whole box.
        if (!m_pool.newest())
            renderer.invalidate();
        if (renderer.renderBox(slot->image, box.topLeft())) {
            m_pool.paintedInto(*slot, renderer.paintedRegion());
            m_waitingSlot = slot;
            m_unshown += renderer.paintedRegion();
        }
    }
    if (!m_toplevel.isWaitingForFrame())
        showWaiting();
    return true;
}

void WaylandBoxPresenter::frameDone()
{
    showWaiting();
}

QImage WaylandBoxPresenter::newestFrame() const
{
    if (m_frameSize.isEmpty() || !m_shownBackdrop)
        return {};
    QImage frame(m_frameSize, QImage::Format_ARGB32_Premultiplied);
    frame.fill(m_backdrop);
    if (!m_box.isEmpty() && m_pool.newest()) {
        QPainter painter(&frame);
        // Source mode replaces the backdrop's pixels instead of blending with them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m_box.topLeft(), m_pool.newest()->image);
    }
    return frame;
}

void WaylandBoxPresenter::reset(const QSize& frameSize)
{
    m_frameSize = frameSize;
    m_pool.resize(QSize());
    m_box = QRect();
    m_content = QRect();
    m_waitingSlot = nullptr;
    m_unshown = QRegion();
}

// The box moves with its content where the grid allows, so that the content stays where it was
// in the box; it stays put while the content moves inside it; else it is made anew.
QRect WaylandBoxPresenter::placeBox(const QRect& content) const
{
    if (content.isEmpty())
        return {};
    const QRect fitted = alignedToScale(content).intersected(QRect({0, 0}, m_frameSize));
    if (m_box.isEmpty() || m_box.size() != m_pool.size())
        return fitted;
    // A box wider or taller than needed by more than the slack is given up for the fitted one.
    const bool close
        = m_box.width() - fitted.width() <= slackPixels * m_scale && m_box.height() - fitted.height() <= slackPixels * m_scale;
    if (!close)
        return fitted;
    // At scale 2, content moving from x 10 to 14 takes a box at 8 to 12. Moving to 13 would put
    // the box at 11, off the grid, so it stays at 8 if it still contains the content.
    const QRect followed = m_box.translated(content.topLeft() - m_content.topLeft());
    const bool onGrid = followed.x() % m_scale == 0 && followed.y() % m_scale == 0;
    if (onGrid && QRect({0, 0}, m_frameSize).contains(followed) && followed.contains(content))
        return followed;
    if (m_box.contains(content))
        return m_box;
    return fitted;
}

QRect WaylandBoxPresenter::alignedToScale(const QRect& rect) const
{
    const int left = roundDown(rect.left(), m_scale);
    const int top = roundDown(rect.top(), m_scale);
    // right() is the last pixel inside, hence the + 1: x 3 to 6 at scale 2 becomes left 2, right
    // edge 8, width 6.
    return {left, top, roundUp(rect.right() + 1, m_scale) - left, roundUp(rect.bottom() + 1, m_scale) - top};
}

ShmBuffer* WaylandBoxPresenter::freeBackdropBuffer()
{
    for (const auto& buffer : m_backdropBuffers) {
        if (!buffer->isBusy())
            return buffer.get();
    }
    if (m_backdropBuffers.size() >= mostBackdropBuffers)
        return nullptr;
    auto buffer = ShmBuffer::create(m_shm, 1, 1);
    if (!buffer)
        return nullptr;
    m_backdropBuffers.push_back(std::move(buffer));
    return m_backdropBuffers.back().get();
}

void WaylandBoxPresenter::showWaiting()
{
    if (!m_waiting)
        return;
    if (m_backdrop != m_shownBackdrop) {
        if (ShmBuffer* pixel = freeBackdropBuffer()) {
            std::memcpy(pixel->data(), &m_backdrop, sizeof m_backdrop);
            // The size is given in units of the scale: a frame 1920 pixels wide at scale 2 is 960.
            m_toplevel.attachStretched(*pixel, m_frameSize.width() / m_scale, m_frameSize.height() / m_scale);
            m_shownBackdrop = m_backdrop;
        }
    }
    if (m_box.isEmpty()) {
        if (m_boxShown)
            m_subsurface.hide();
        m_boxShown = false;
    } else {
        // Without a waiting slot nothing new was painted into the box, and moving the subsurface
        // is enough.
        if (m_waitingSlot) {
            m_subsurface.show(*m_waitingSlot->buffer, m_scale, pixelRectsOf(coarsened(m_unshown)));
            m_boxShown = true;
        }
        // placeBox keeps the box's origin on the scale grid, so these divisions leave no
        // remainder.
        m_subsurface.place(m_box.x() / m_scale, m_box.y() / m_scale);
    }
    m_toplevel.commit();
    // A backdrop that found no free buffer goes with the next commit.
    m_waiting = m_backdrop != m_shownBackdrop;
    // The committed buffer is now the compositor's to read; forgetting the slot makes the next
    // frame take a free one.
    m_waitingSlot = nullptr;
    m_unshown = QRegion();
}

}  // namespace vesk
