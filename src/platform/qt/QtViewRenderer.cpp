/*
 * Turns a view tree into pixels in two stages. compose() walks the tree, redraws the cached layers
 * whose views ask for it, and gathers a back-to-front item list plus the bounding rectangle of
 * what changed; paint() then composites those items inside that rectangle. Both entry points share
 * the layers, the item list and the pass counter, and the items point into the layer map, so
 * paint() relies on the compose() call just before it. View coordinates grow upwards and image
 * coordinates downwards, so placements are flipped on the way.
 */
#include "platform/qt/QtViewRenderer.h"

#include "platform/qt/QtColor.h"
#include "platform/qt/QtFontBackend.h"
#include "platform/qt/QtPainter.h"
#include "platform/view/Painter.h"
#include "platform/view/View.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <variant>

namespace vesk {

namespace {

// Rounds up, so a root 100.2 wide gets 101 pixels and its last fraction is not cut off.
QSize pixelSize(const View& root)
{
    const Size size = root.bounds().size;
    return {static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height))};
}

// Antialiased edges reach this far beyond the geometry that was drawn.
constexpr double antialiasMargin = 1;

struct FillOp {
    Rect rect;
    Color color;
};

// Owns a copy of the text, because the recorder is handed only a string_view and the op is read
// after draw() has returned.
struct TextOp {
    std::string text;
    Point origin;
    Font font;
    Color color;
};

struct EllipseOp {
    Rect rect;
    double lineWidth;
    Color color;
};

using PaintOp = std::variant<FillOp, TextOp, EllipseOp>;

// Records what a view draws, so that its layer can be cropped to the painted area before any
// pixel is allocated.
class RecordingPainter final : public Painter {
public:
    void fillRect(const Rect& rect, const Color& color) override { ops.push_back(FillOp {rect, color}); }
    void drawText(std::string_view text, const Point& origin, const Font& font, const Color& color) override
    {
        ops.push_back(TextOp {std::string(text), origin, font, color});
    }
    void strokeEllipse(const Rect& rect, double lineWidth, const Color& color) override
    {
        ops.push_back(EllipseOp {rect, lineWidth, color});
    }

    std::vector<PaintOp> ops;
};

// An empty rectangle is skipped rather than merged, so an empty start value does not pull the
// result towards the origin.
Rect unite(const Rect& a, const Rect& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    const double left = std::min(a.minX(), b.minX());
    const double bottom = std::min(a.minY(), b.minY());
    return {left, bottom, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - bottom};
}

Rect outset(const Rect& rect, double by)
{
    return {rect.minX() - by, rect.minY() - by, rect.width() + 2 * by, rect.height() + 2 * by};
}

Rect paintedArea(const QtFontBackend& fonts, const PaintOp& op)
{
    if (const auto* fill = std::get_if<FillOp>(&op))
        return fill->rect;
    if (const auto* ellipse = std::get_if<EllipseOp>(&op))
        return outset(ellipse->rect, ellipse->lineWidth / 2 + antialiasMargin);
    const auto& text = std::get<TextOp>(op);
    const Rect ink = fonts.inkBounds(text.font, text.text);
    if (ink.isEmpty())
        return {};
    // Ink bounds are relative to the baseline, which lies above the text's origin by the depth of
    // the descender; abs() accepts a descender of either sign.
    const double baseline = text.origin.y + std::abs(fonts.descender(text.font));
    return outset({text.origin.x + ink.minX(), baseline + ink.minY(), ink.width(), ink.height()}, antialiasMargin);
}

void replay(Painter& painter, const PaintOp& op)
{
    if (const auto* fill = std::get_if<FillOp>(&op))
        painter.fillRect(fill->rect, fill->color);
    else if (const auto* ellipse = std::get_if<EllipseOp>(&op))
        painter.strokeEllipse(ellipse->rect, ellipse->lineWidth, ellipse->color);
    else {
        const auto& text = std::get<TextOp>(op);
        painter.drawText(text.text, text.origin, text.font, text.color);
    }
}

}  // namespace

// A view's cached content together with its last placement, which collect() compares with the new
// one to find damage.
struct QtViewRenderer::Layer {
    enum class Kind { Empty, Solid, Image };

    std::weak_ptr<const void> lifetime;
    Kind kind = Kind::Empty;
    bool hasContent = false;
    bool contentChanged = false;
    Color solidColor;
    QImage image;
    QPoint imageOffset;  // pixels from the view's top-left corner to the image's

    bool shown = false;
    QRectF deviceRect;   // where it was composited last, in target pixels
    double alpha = 0;
    // Pass number of the last visit; a layer that lags behind belongs to a view that is hidden,
    // fully transparent or no longer in the tree.
    std::uint64_t seenInPass = 0;
};

// The layer is owned by m_layers, whose unique_ptrs keep its address stable when the map rehashes.
struct QtViewRenderer::DrawItem {
    const Layer* layer;
    QRectF deviceRect;
    double alpha;
};

QtViewRenderer::QtViewRenderer(const QtFontBackend& fonts)
    : m_fonts(fonts)
{
}

QtViewRenderer::~QtViewRenderer() = default;

bool QtViewRenderer::render(View& root, QImage& target)
{
    const QSize pixels = pixelSize(root);
    // A new image starts with undefined pixels, so a resize forces the whole frame to be painted.
    const bool resized = target.size() != pixels || target.format() != QImage::Format_ARGB32_Premultiplied;
    if (resized)
        target = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    const auto area = compose(root, pixels, resized);
    if (!area)
        return false;
    paint(target, *area);
    return true;
}

// Paints the changed area through a buffer that may be lower than the frame. `show` has to use
// each strip before it returns, as the next strip overwrites the band.
bool QtViewRenderer::renderInBands(View& root, QImage& band, const BandSink& show)
{
    const QSize pixels = pixelSize(root);
    // Strips keep their horizontal position and only their rows are shifted, so the band must span
    // the full frame width.
    if (band.height() <= 0 || band.width() < pixels.width())
        return false;
    const bool everything = m_bandsNeedFullPaint || m_bandedFrameSize != pixels;
    const auto area = compose(root, pixels, everything);
    if (!area)
        return false;
    // Cleared only once there is an area to paint, so a call that paints nothing leaves a pending
    // full repaint in place.
    m_bandsNeedFullPaint = false;
    m_bandedFrameSize = pixels;
    // bottom() is inclusive. With a band 40 high and an area from row 10 to row 99, the strips
    // start at 10, 50 and 90 and are 40, 40 and 10 high.
    for (int top = area->top(); top <= area->bottom(); top += band.height()) {
        const QRect part(area->left(), top, area->width(), std::min(band.height(), area->bottom() + 1 - top));
        paint(band, part, {0, top});
        show(band, part);
    }
    return true;
}

// Returns the area to repaint, or nothing when the tree is unchanged or its changes fall outside
// the frame. `everything` widens the area to the whole frame but does not make cached layers
// redraw.
std::optional<QRect> QtViewRenderer::compose(View& root, const QSize& pixels, bool everything)
{
    m_painted = QRegion();
    if (!everything && !root.treeNeedsComposite())
        return std::nullopt;
    ++m_pass;
    m_items.clear();
    m_damage = QRect();
    collect(root, {0, 0}, 1.0, pixels.height());
    // Has to run after collect(), which stamps the layers it visits, and before m_damage is read,
    // since vanished layers add to it.
    forgetLayersNotSeen();
    root.clearTreeNeedsComposite();

    const QRect frame({0, 0}, pixels);
    const QRect area = everything ? frame : m_damage.intersected(frame);
    if (area.isEmpty())
        return std::nullopt;
    m_painted = area;
    return area;
}

// Visits a parent before its children and siblings in list order, which makes m_items a
// back-to-front list. A hidden or fully transparent view returns before its layer is stamped, so
// its whole subtree counts as not seen and forgetLayersNotSeen() damages the places it held.
void QtViewRenderer::collect(View& view, Point origin, double alpha, int targetHeight)
{
    if (view.isHidden())
        return;
    const double opacity = alpha * view.alpha();
    if (opacity <= 0)
        return;

    Layer& layer = layerFor(view);
    layer.seenInPass = m_pass;
    if (view.needsDisplay() || !layer.hasContent)
        redrawContent(view, layer);

    if (layer.kind != Layer::Kind::Empty) {
        QRectF deviceRect;
        const Size size = view.bounds().size;
        if (layer.kind == Layer::Kind::Solid) {
            // Flips to y down: in a target 100 high, a view at y 10 with height 20 gets its top at
            // 70.
            deviceRect = QRectF(origin.x, targetHeight - (origin.y + size.height), size.width, size.height);
        } else {
            // Whole pixels, so a cached layer lands on the grid it was drawn for.
            const double top = std::round(targetHeight - (origin.y + size.height));
            deviceRect = QRectF(QPointF(std::round(origin.x), top) + layer.imageOffset, layer.image.size());
        }
        const bool changed = !layer.shown || layer.contentChanged || layer.deviceRect != deviceRect || layer.alpha != opacity;
        if (changed) {
            // A moved layer damages its old place as well as the new one, or its former pixels
            // would stay on screen.
            if (layer.shown)
                addDamage(layer.deviceRect.toAlignedRect());
            addDamage(deviceRect.toAlignedRect());
        }
        layer.shown = true;
        layer.contentChanged = false;
        layer.deviceRect = deviceRect;
        layer.alpha = opacity;
        m_items.push_back({&layer, deviceRect, opacity});
    } else if (layer.shown) {
        // An empty layer adds no item, but the pixels it showed before still have to be repainted.
        addDamage(layer.deviceRect.toAlignedRect());
        layer.shown = false;
    }

    for (const auto& subview : view.subviews()) {
        const Point childOrigin {origin.x + subview->frame().minX(), origin.y + subview->frame().minY()};
        collect(*subview, childOrigin, opacity, targetHeight);
    }
}

QtViewRenderer::Layer& QtViewRenderer::layerFor(const View& view)
{
    auto& slot = m_layers[&view];
    // A view born where a destroyed one lived gets a layer of its own.
    if (!slot || slot->lifetime.expired()) {
        // The replacement layer starts as not shown, so the old one's place must be damaged here
        // or nobody would clear it.
        const bool wasShown = slot && slot->shown;
        const QRectF oldRect = slot ? slot->deviceRect : QRectF();
        slot = std::make_unique<Layer>();
        slot->lifetime = view.lifetime();
        if (wasShown)
            addDamage(oldRect.toAlignedRect());
    }
    return *slot;
}

// Records the drawing first, then keeps the cheapest form that holds it: nothing, one colour, or
// an image cropped to the painted area. A single fill counts as one colour only when it matches
// the bounds exactly.
void QtViewRenderer::redrawContent(View& view, Layer& layer)
{
    const Rect bounds = view.bounds();
    RecordingPainter recorder;
    if (view.layerBackgroundColor())
        recorder.fillRect(bounds, *view.layerBackgroundColor());
    view.draw(recorder);
    view.didDraw();

    layer.hasContent = true;
    layer.contentChanged = true;
    layer.image = QImage();
    layer.kind = Layer::Kind::Empty;
    if (recorder.ops.empty() || bounds.isEmpty())
        return;
    if (recorder.ops.size() == 1) {
        if (const auto* fill = std::get_if<FillOp>(&recorder.ops.front()); fill && fill->rect == bounds) {
            layer.kind = Layer::Kind::Solid;
            layer.solidColor = fill->color;
            return;
        }
    }

    Rect painted;
    for (const PaintOp& op : recorder.ops)
        painted = unite(painted, paintedArea(m_fonts, op));
    if (painted.isEmpty())
        return;
    // Whole pixels of the layer, measured from the view's top-left corner, y down.
    const int left = static_cast<int>(std::floor(painted.minX()));
    const int right = static_cast<int>(std::ceil(painted.maxX()));
    // With bounds 20 high and paint from y 4.5 to 15.5, top is floor(4.5) = 4 and bottom is
    // ceil(15.5) = 16.
    const int top = static_cast<int>(std::floor(bounds.height() - painted.maxY()));
    const int bottom = static_cast<int>(std::ceil(bounds.height() - painted.minY()));

    layer.kind = Layer::Kind::Image;
    layer.image = QImage(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
    layer.image.fill(Qt::transparent);
    layer.imageOffset = QPoint(left, top);
    QPainter qpainter(&layer.image);
    qpainter.translate(-left, -top);
    QtPainter painter(qpainter, m_fonts, bounds.height());
    for (const PaintOp& op : recorder.ops)
        replay(painter, op);
}

// Clears the place of layers that dropped out of this pass. The layer of a living but hidden view
// stays cached, so showing the view again can reuse its content; only layers of destroyed views
// are erased.
void QtViewRenderer::forgetLayersNotSeen()
{
    for (auto it = m_layers.begin(); it != m_layers.end();) {
        Layer& layer = *it->second;
        if (layer.seenInPass != m_pass && layer.shown) {
            addDamage(layer.deviceRect.toAlignedRect());
            layer.shown = false;
        }
        if (layer.lifetime.expired())
            it = m_layers.erase(it);
        else
            ++it;
    }
}

void QtViewRenderer::addDamage(const QRect& area)
{
    m_damage = m_damage.united(area);
}

// `area` is in frame coordinates, and `targetOrigin` is the frame position that the target's pixel
// 0, 0 stands for.
void QtViewRenderer::paint(QImage& target, const QRect& area, const QPoint& targetOrigin) const
{
    // Everything beneath the last opaque fill that covers the whole area is hidden by it.
    std::size_t first = 0;
    bool covered = false;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const DrawItem& item = m_items[i];
        if (item.layer->kind == Layer::Kind::Solid && item.alpha >= 1 && item.layer->solidColor.alpha >= 1
            && item.deviceRect.contains(QRectF(area))) {
            first = i;
            covered = true;
        }
    }

    QPainter painter(&target);
    painter.translate(-targetOrigin);
    painter.setClipRect(area);
    if (!covered) {
        // Source mode replaces the old pixels with transparency; drawn in SourceOver, a
        // transparent fill would change nothing.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = first; i < m_items.size(); ++i) {
        const DrawItem& item = m_items[i];
        if (!item.deviceRect.intersects(area))
            continue;
        if (item.layer->kind == Layer::Kind::Solid) {
            const Color& color = item.layer->solidColor;
            painter.fillRect(item.deviceRect, toQColor(color.withAlpha(color.alpha * item.alpha)));
        } else {
            // Reset after the image, because a solid fill already carries the item's alpha in its
            // colour and would be faded twice.
            painter.setOpacity(item.alpha);
            painter.drawImage(item.deviceRect.topLeft(), item.layer->image);
            painter.setOpacity(1);
        }
    }
}

}  // namespace vesk
