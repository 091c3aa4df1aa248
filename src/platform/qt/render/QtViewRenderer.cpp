#include "platform/qt/render/QtViewRenderer.h"

#include "platform/qt/render/FadeTable.h"
#include "platform/qt/render/InkSpans.h"
#include "platform/qt/render/QtColor.h"
#include "platform/qt/render/QtFontBackend.h"
#include "platform/qt/render/QtPainter.h"
#include "platform/qt/render/YFlip.h"
#include "platform/view/Painter.h"
#include "platform/view/View.h"

#include <QPainter>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <variant>

namespace vesk {

namespace {

QSize pixelSize(const View& root)
{
    const Size size = root.bounds().size;
    return {static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height))};
}

// Antialiased edges reach this far beyond the geometry that was drawn.
constexpr double antialiasMargin = 1;

// Keeps what a view draws, so that its layer can be cropped to the painted area before any
// pixel is allocated, and a drawing like the last one changes nothing.
class OpRecorder final : public Painter {
public:
    void paint(const PaintOp& op) override { ops.push_back(op); }

    std::vector<PaintOp> ops;
};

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

// Where each op may leave ink, in the view's coordinates.
Rect paintedArea(const QtFontBackend&, const FillOp& fill)
{
    return fill.rect;
}

Rect paintedArea(const QtFontBackend&, const EllipseOp& ellipse)
{
    return outset(ellipse.rect, ellipse.lineWidth / 2 + antialiasMargin);
}

Rect paintedArea(const QtFontBackend& fonts, const TextOp& text)
{
    const Rect ink = fonts.inkBounds(text.font, text.text);
    if (ink.isEmpty())
        return {};
    const Point baseline = text.baseline(fonts.descender(text.font));
    return outset({baseline.x + ink.minX(), baseline.y + ink.minY(), ink.width(), ink.height()}, antialiasMargin);
}

Rect paintedArea(const QtFontBackend& fonts, const PaintOp& op)
{
    return std::visit([&fonts](const auto& drawn) { return paintedArea(fonts, drawn); }, op);
}

Color colorOf(const PaintOp& op)
{
    return std::visit([](const auto& drawn) { return drawn.color; }, op);
}

// The one colour of everything in `ops`, if they share one.
std::optional<Color> soleColor(const std::vector<PaintOp>& ops)
{
    if (ops.empty())
        return std::nullopt;
    const Color first = colorOf(ops.front());
    for (const PaintOp& op : ops) {
        if (colorOf(op) != first)
            return std::nullopt;
    }
    return first;
}

// The region kept for `offset`, else the one `make` gives, kept in place of the oldest: the
// drift moves by the same few offsets over and over.
template<typename Make>
const QRegion& keptForOffset(std::vector<std::pair<QPoint, QRegion>>& kept, const QPoint& offset, Make make)
{
    constexpr std::size_t offsetsKept = 8;
    const auto known = std::find_if(kept.begin(), kept.end(), [&](const auto& entry) { return entry.first == offset; });
    if (known != kept.end())
        return known->second;
    if (kept.size() == offsetsKept)
        kept.erase(kept.begin());
    kept.emplace_back(offset, make());
    return kept.back().second;
}

int opacityLevel(double opacity)
{
    return static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
}

// `above` composited over the opaque or transparent `below`, both premultiplied.
QRgb over(QRgb above, QRgb below)
{
    const int keep = 255 - qAlpha(above);
    const auto channel = [keep](int a, int b) { return a + (b * keep + 127) / 255; };
    return qRgba(channel(qRed(above), qRed(below)), channel(qGreen(above), qGreen(below)), channel(qBlue(above), qBlue(below)),
        channel(qAlpha(above), qAlpha(below)));
}

}  // namespace

struct QtViewRenderer::Layer {
    enum class Kind { Empty, Solid, Image };

    std::weak_ptr<const void> lifetime;
    Kind kind = Kind::Empty;
    bool hasContent = false;
    bool contentChanged = false;
    std::vector<PaintOp> ops;  // what the view drew last, in bounds of drawnSize
    Size drawnSize;
    Color solidColor;
    QImage image;
    QPoint imageOffset;  // pixels from the view's top-left corner to the image's
    InkSpans ink;
    std::optional<Color> inkColor;  // of everything in the image, when it is one colour
    // The pixels a move by each offset changes, from the old place: the drift repeats a few.
    std::vector<std::pair<QPoint, QRegion>> moveChanges;
    // Of the image, what a move by each offset leaves as it was.
    mutable std::vector<std::pair<QPoint, QRegion>> insidesAfterMove;

    bool shown = false;
    QRectF deviceRect;  // where it was composited last, in target pixels
    int level = 0;      // the 8-bit opacity it was composited at
    std::uint64_t seenInPass = 0;

    // The frame pixels it covers at `rect`: its ink, or all of a colour's rectangle.
    [[nodiscard]] QRegion footprint(const QRectF& rect) const
    {
        if (kind != Kind::Image)
            return rect.toAlignedRect();
        // Breathing asks for the same place frame after frame.
        const QPoint at = rect.topLeft().toPoint();
        if (!placedInk || placedInk->first != at)
            placedInk.emplace(at, ink.region().translated(at));
        return placedInk->second;
    }
    mutable std::optional<std::pair<QPoint, QRegion>> placedInk;  // the ink where it was last asked for
    // A few rectangles at `rect` (on whole pixels) with all of its footprint inside.
    [[nodiscard]] QRegion cover(const QRectF& rect) const
    {
        if (kind == Kind::Image)
            return ink.cover().translated(rect.topLeft().toPoint());
        return rect.toRect();
    }
    // The frame pixels at `rect` (on whole pixels) that a move by `offset` to it leaves as they
    // were, when nothing else lies there: inside a colour's rectangle or an image in one colour
    // at both places.
    [[nodiscard]] QRegion insideAfterMove(const QRectF& rect, const QPoint& offset) const
    {
        if (kind == Kind::Image) {
            if (!inkColor)
                return {};
            const QRegion& inside = keptForOffset(insidesAfterMove, offset, [&] { return ink.insideAfterMove(image, offset); });
            return inside.translated(rect.topLeft().toPoint());
        }
        if (kind == Kind::Solid)
            return rect.toRect().intersected(rect.toRect().translated(-offset));
        return {};
    }
};

// A change that a look-up may paint: of a layer's opacity, or a move by whole pixels.
struct QtViewRenderer::LookupChange {
    QRegion pixels;  // that change, in the frame; of a move, found once a look-up needs them
    QRectF reach;    // what the layer covers before and after
    bool onlyOpacity;
    QPoint offset;  // of a move
};

struct QtViewRenderer::DrawItem {
    Layer* layer;
    QRectF deviceRect;
    int level;                           // the 8-bit opacity it is composited at
    std::optional<LookupChange> change;  // since the last frame, if a look-up may paint it

    [[nodiscard]] double alpha() const { return level / 255.0; }
    [[nodiscard]] FramePlan::Composited composited() const
    {
        assert(layer->kind != Layer::Kind::Empty);
        if (layer->kind == Layer::Kind::Solid)
            return {deviceRect, level, layer->solidColor};
        return {deviceRect, level, &layer->image};
    }
};

QtViewRenderer::QtViewRenderer(const QtFontBackend& fonts)
    : m_fonts(fonts)
{}

QtViewRenderer::~QtViewRenderer() = default;

const QRegion& QtViewRenderer::paintedRegion() const
{
    if (!m_painted) {
        m_painted.emplace();
        for (const QRegion& part : m_paintedParts)
            *m_painted += part;
    }
    return *m_painted;
}

bool QtViewRenderer::render(View& root, QImage& target)
{
    const QSize pixels = pixelSize(root);
    const bool resized = target.size() != pixels || target.format() != QImage::Format_ARGB32_Premultiplied;
    if (resized)
        target = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    const std::optional<FramePlan> plan = compose(root, pixels, resized || m_needsFullPaint, false);
    if (!plan)
        return false;
    m_needsFullPaint = false;
    plan->paint(target);
    return true;
}

bool QtViewRenderer::renderInBands(View& root, QImage& band, const BandSink& show, const ShiftSink& shift)
{
    const QSize pixels = pixelSize(root);
    if (band.isNull())
        return false;
    const bool everything = m_needsFullPaint || m_bandedFrameSize != pixels;
    const std::optional<FramePlan> plan = compose(root, pixels, everything, bool(shift));
    if (!plan)
        return false;
    m_needsFullPaint = false;
    m_bandedFrameSize = pixels;
    plan->paintInBands(band, show, shift);
    return true;
}

std::optional<QtViewRenderer::ContentBox> QtViewRenderer::composeContent(View& root)
{
    const QSize pixels = pixelSize(root);
    if (!gather(root, pixels, m_needsFullPaint))
        return std::nullopt;
    const QRect frame({0, 0}, pixels);
    const auto [backdropItems, color] = backdrop();
    if (!color)
        return ContentBox {std::nullopt, frame};
    QRect box;
    for (std::size_t i = backdropItems; i < m_items.size(); ++i)
        box |= m_items[i].layer->footprint(m_items[i].deviceRect).boundingRect();
    return ContentBox {color, box.intersected(frame)};
}

bool QtViewRenderer::renderBox(QImage& target, const QPoint& origin)
{
    if (m_gatheredFrame.isEmpty())
        return false;
    const std::optional<FramePlan> plan = planTarget(QRect(origin, target.size()), m_needsFullPaint, false);
    if (!plan)
        return false;
    m_needsFullPaint = false;
    plan->paint(target);
    return true;
}

std::optional<FramePlan> QtViewRenderer::compose(View& root, const QSize& pixels, bool everything, bool mayShift)
{
    if (!gather(root, pixels, everything))
        return std::nullopt;
    return planTarget(QRect({0, 0}, pixels), everything, mayShift);
}

bool QtViewRenderer::gather(View& root, const QSize& pixels, bool everything)
{
    m_paintedParts.clear();
    m_painted.reset();
    m_paintedBounds = QRect();
    m_gatheredFrame = QSize();
    if (!everything && !root.treeNeedsComposite())
        return false;
    ++m_pass;
    m_items.clear();
    m_damage = QRegion();
    collect(root, {0, 0}, 1.0, YFlip(pixels.height()));
    forgetLayersNotSeen();
    root.clearTreeNeedsComposite();
    m_gatheredFrame = pixels;
    return true;
}

// The layers' places and what they covered before are in the target's pixels: those of the
// frame at the target's origin.
std::optional<FramePlan> QtViewRenderer::planTarget(const QRect& target, bool everything, bool mayShift)
{
    m_gatheredFrame = QSize();
    FramePlan plan;
    plan.frame = QRect({0, 0}, target.size());
    for (DrawItem& item : m_items) {
        item.deviceRect.translate(-QPointF(target.topLeft()));
        item.change = noteChange(*item.layer, item.deviceRect, item.level, plan.frame);
    }
    std::vector<QRegion> lookedUp;
    if (everything) {
        m_damage = plan.frame;
    } else {
        std::optional<QRegion> shifted = mayShift ? planShift(plan) : std::nullopt;
        if (shifted)
            lookedUp.push_back(std::move(*shifted));
        else
            lookedUp = planLookups(plan);
        m_damage = m_damage.intersected(plan.frame);
    }
    plan.composite = m_damage;
    lookedUp.push_back(m_damage);
    // United only when asked for: a breath's layers are large regions each.
    for (QRegion& pixels : lookedUp) {
        if (pixels.isEmpty())
            continue;
        plan.paintedBounds |= pixels.boundingRect();
        m_paintedParts.push_back(std::move(pixels));
    }
    if (m_paintedParts.empty())
        return std::nullopt;
    plan.layers.reserve(m_items.size());
    for (const DrawItem& item : m_items)
        plan.layers.push_back(item.composited());
    m_paintedBounds = plan.paintedBounds;
    return plan;
}

// The colours' rectangles at the bottom that cover the whole frame, composited as a frame's
// pixel is, when that gives an opaque colour.
std::pair<std::size_t, std::optional<QRgb>> QtViewRenderer::backdrop() const
{
    const QRectF frame(QPointF(0, 0), QSizeF(m_gatheredFrame));
    FramePlan plan;
    plan.frame = QRect(0, 0, 1, 1);
    std::size_t count = 0;
    for (; count < m_items.size(); ++count) {
        const DrawItem& item = m_items[count];
        if (item.layer->kind != Layer::Kind::Solid || !item.deviceRect.contains(frame))
            break;
        plan.layers.push_back({QRectF(plan.frame), item.level, item.layer->solidColor});
    }
    if (count == 0)
        return {0, std::nullopt};
    plan.composite = plan.frame;
    plan.paintedBounds = plan.frame;
    QImage pixel(plan.frame.size(), QImage::Format_ARGB32_Premultiplied);
    plan.paint(pixel);
    const QRgb color = reinterpret_cast<const QRgb*>(pixel.constScanLine(0))[0];
    if (qAlpha(color) != 255)
        return {0, std::nullopt};
    return {count, color};
}

void QtViewRenderer::collect(View& view, Point origin, double alpha, const YFlip& frame)
{
    if (view.isHidden())
        return;
    const double opacity = alpha * view.alpha();
    const int level = opacityLevel(opacity);
    if (level == 0)
        return;

    Layer& layer = layerFor(view);
    layer.seenInPass = m_pass;
    if (view.needsDisplay() || !layer.hasContent)
        redrawContent(view, layer);

    if (layer.kind != Layer::Kind::Empty) {
        QRectF deviceRect;
        const Size size = view.bounds().size;
        if (layer.kind == Layer::Kind::Solid) {
            deviceRect = frame.toQt(Rect {origin, size});
        } else {
            // Whole pixels, so a cached layer lands on the grid it was drawn for.
            const double top = std::round(frame.y(origin.y + size.height));
            deviceRect = QRectF(QPointF(std::round(origin.x), top) + layer.imageOffset, layer.image.size());
        }
        m_items.push_back({&layer, deviceRect, level, std::nullopt});
    } else if (layer.shown) {
        m_damage += layer.footprint(layer.deviceRect);
        layer.shown = false;
    }

    for (const auto& subview : view.subviews()) {
        const Point childOrigin {origin.x + subview->frame().minX(), origin.y + subview->frame().minY()};
        collect(*subview, childOrigin, opacity, frame);
    }
}

// Damages what the layer covered and covers now (its old content was damaged when it was
// redrawn); a change of its opacity alone, or a move, goes to a look-up instead if it can,
// decided once every layer is known. A colour's rectangle that covers all of the target before
// and after a move changes none of its pixels by the move.
std::optional<QtViewRenderer::LookupChange> QtViewRenderer::noteChange(
    Layer& layer, const QRectF& deviceRect, int level, const QRect& target)
{
    const QRectF all(target);
    const bool coversBoth = layer.kind == Layer::Kind::Solid && layer.deviceRect.contains(all) && deviceRect.contains(all);
    std::optional<LookupChange> change;
    if (!layer.shown || layer.contentChanged)
        m_damage += layer.footprint(deviceRect);
    else if (layer.deviceRect != deviceRect && !coversBoth)
        change = noteMove(layer, deviceRect, level);
    else if (layer.level != level)
        change = LookupChange {layer.footprint(deviceRect), deviceRect, true, {}};
    layer.shown = true;
    layer.contentChanged = false;
    layer.deviceRect = deviceRect;
    layer.level = level;
    return change;
}

// An image that only moves by whole pixels changes just the pixels where it differs from
// itself at the old place: for a small drift step, the edges of its strokes.
std::optional<QtViewRenderer::LookupChange> QtViewRenderer::noteMove(Layer& layer, const QRectF& deviceRect, int level)
{
    const bool wholePixels = deviceRect.size() == layer.deviceRect.size() && deviceRect == QRectF(deviceRect.toRect())
        && layer.deviceRect == QRectF(layer.deviceRect.toRect());
    if (level != layer.level || !wholePixels) {
        m_damage += layer.footprint(layer.deviceRect);
        m_damage += layer.footprint(deviceRect);
        return std::nullopt;
    }
    const QPoint offset = deviceRect.topLeft().toPoint() - layer.deviceRect.topLeft().toPoint();
    return LookupChange {{}, layer.deviceRect.united(deviceRect), false, offset};
}

QRegion QtViewRenderer::pixelsOfMove(const DrawItem& item)
{
    const QRect now = item.deviceRect.toRect();
    const QPoint& offset = item.change->offset;
    if (item.layer->kind == Layer::Kind::Image)
        return changesOfMove(*item.layer, offset).translated(now.topLeft() - offset);
    return QRegion(now.translated(-offset)).xored(now);
}

const QRegion& QtViewRenderer::changesOfMove(Layer& layer, const QPoint& offset)
{
    return keptForOffset(layer.moveChanges, offset, [&] { return layer.ink.changesOfMove(layer.image, {0, 0}, offset); });
}

QtViewRenderer::Layer& QtViewRenderer::layerFor(const View& view)
{
    auto& slot = m_layers[&view];
    // A view born where a destroyed one lived gets a layer of its own.
    if (!slot || slot->lifetime.expired()) {
        if (slot && slot->shown)
            m_damage += slot->footprint(slot->deviceRect);
        slot = std::make_unique<Layer>();
        slot->lifetime = view.lifetime();
    }
    return *slot;
}

void QtViewRenderer::redrawContent(View& view, Layer& layer)
{
    const Rect bounds = view.bounds();
    OpRecorder recorder;
    if (view.layerBackgroundColor())
        recorder.fillRect(bounds, *view.layerBackgroundColor());
    view.draw(recorder);
    view.didDraw();
    // Drawing the same again changes no pixel.
    if (layer.hasContent && layer.drawnSize == bounds.size && layer.ops == recorder.ops)
        return;
    if (layer.shown)
        m_damage += layer.footprint(layer.deviceRect);

    layer.hasContent = true;
    layer.contentChanged = true;
    layer.drawnSize = bounds.size;
    layer.ops = std::move(recorder.ops);
    layer.image = QImage();
    layer.ink = InkSpans();
    layer.inkColor.reset();
    layer.moveChanges.clear();
    layer.insidesAfterMove.clear();
    layer.placedInk.reset();
    layer.kind = Layer::Kind::Empty;
    if (layer.ops.empty() || bounds.isEmpty())
        return;
    if (layer.ops.size() == 1) {
        if (const auto* fill = std::get_if<FillOp>(&layer.ops.front()); fill && fill->rect == bounds) {
            layer.kind = Layer::Kind::Solid;
            layer.solidColor = fill->color;
            return;
        }
    }
    rasterize(layer, bounds);
}

void QtViewRenderer::rasterize(Layer& layer, const Rect& bounds) const
{
    Rect painted;
    for (const PaintOp& op : layer.ops)
        painted = unite(painted, paintedArea(m_fonts, op));
    if (painted.isEmpty())
        return;
    // Whole pixels of the layer, measured from the view's top-left corner, y down.
    const YFlip flip(bounds.height());
    const int left = static_cast<int>(std::floor(painted.minX()));
    const int right = static_cast<int>(std::ceil(painted.maxX()));
    const int top = static_cast<int>(std::floor(flip.y(painted.maxY())));
    const int bottom = static_cast<int>(std::ceil(flip.y(painted.minY())));

    layer.kind = Layer::Kind::Image;
    layer.image = QImage(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
    layer.image.fill(Qt::transparent);
    layer.imageOffset = QPoint(left, top);
    {
        QPainter qpainter(&layer.image);
        qpainter.translate(-left, -top);
        QtPainter painter(qpainter, m_fonts, bounds.height());
        for (const PaintOp& op : layer.ops)
            painter.paint(op);
    }
    layer.ink = InkSpans(layer.image);
    layer.inkColor = soleColor(layer.ops);
}

void QtViewRenderer::forgetLayersNotSeen()
{
    for (auto it = m_layers.begin(); it != m_layers.end();) {
        Layer& layer = *it->second;
        if (layer.seenInPass != m_pass && layer.shown) {
            m_damage += layer.footprint(layer.deviceRect);
            layer.shown = false;
        }
        if (layer.lifetime.expired())
            it = m_layers.erase(it);
        else
            ++it;
    }
}

std::vector<QRegion> QtViewRenderer::planLookups(FramePlan& plan)
{
    std::vector<QRegion> lookedUp;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        DrawItem& item = m_items[i];
        if (!item.change)
            continue;
        if (!item.change->onlyOpacity)
            item.change->pixels = pixelsOfMove(item);
        const std::optional<FadeTable> table = fadeTableFor(i, item.change->reach);
        if (table && !item.change->pixels.intersects(m_damage)) {
            lookedUp.push_back(item.change->pixels.intersected(plan.frame));
            planLookup(plan, item, *table, lookedUp.back());
        } else {
            m_damage += item.change->pixels;
        }
    }
    return lookedUp;
}

// The moved layers' old box holds just them over the colours beneath: anything else that
// reaches into the box or its new place, or changed, would be copied along or left out.
std::optional<QRegion> QtViewRenderer::planShift(FramePlan& plan) const
{
    if (!m_damage.isEmpty())
        return std::nullopt;
    std::optional<QPoint> offset;
    QRect boxBefore;
    QRegion coverBefore;
    QRegion coverNow;
    std::vector<MovedItem> moved;
    std::size_t lowest = m_items.size();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const DrawItem& item = m_items[i];
        if (!item.change)
            continue;
        if (item.change->onlyOpacity || (offset && *offset != item.change->offset))
            return std::nullopt;
        offset = item.change->offset;
        const QRectF before = item.deviceRect.translated(-*offset);
        boxBefore |= before.toRect();
        const QRegion then = item.layer->cover(before);
        const QRegion now = item.layer->cover(item.deviceRect);
        coverBefore += then;
        coverNow += now;
        moved.push_back({&item, then.united(now)});
        lowest = std::min(lowest, i);
    }
    if (!offset)
        return std::nullopt;
    const QRectF reach(boxBefore.united(boxBefore.translated(*offset)));
    if (!QRectF(plan.frame).contains(reach))
        return std::nullopt;
    const std::optional<QRgb> underlay = opaqueUnderlay(lowest, reach);
    const bool othersInTheWay = std::any_of(m_items.begin() + std::ptrdiff_t(lowest), m_items.end(),
        [&reach](const DrawItem& other) { return !other.change && other.deviceRect.intersects(reach); });
    if (!underlay || othersInTheWay)
        return std::nullopt;
    // Where the ink is now comes from where it was, but for what stays; where it was and is no
    // more is beneath.
    const QRegion unchanged = unchangedByShift(moved, *offset);
    plan.shift = FramePlan::Shift {coverNow.subtracted(unchanged).translated(-*offset), *offset};
    const QRegion uncovered = coverBefore.subtracted(coverNow);
    if (!uncovered.isEmpty())
        plan.fills.push_back({uncovered, *underlay});
    return coverBefore.united(coverNow).subtracted(unchanged);
}

// Inside one moved layer at both places, and clear of every other moved layer at either place,
// which could cover the pixel or show through it.
QRegion QtViewRenderer::unchangedByShift(const std::vector<MovedItem>& moved, const QPoint& offset)
{
    QRegion unchanged;
    for (const MovedItem& item : moved) {
        QRegion inside = item.item->layer->insideAfterMove(item.item->deviceRect, offset);
        for (const MovedItem& other : moved) {
            if (&other != &item && !inside.isEmpty())
                inside -= other.cover;
        }
        unchanged += inside;
    }
    return unchanged;
}

// Only a layer in one colour (a colour's rectangle on whole pixels, or an image drawn in one
// colour) whose reach lies over opaque colours alone, each covering all of it, with nothing
// above it, gives the same pixels by a look-up.
std::optional<FadeTable> QtViewRenderer::fadeTableFor(std::size_t index, const QRectF& reach) const
{
    assert(index < m_items.size());
    const DrawItem& item = m_items[index];
    const Layer& layer = *item.layer;
    const bool oneColour
        = layer.kind == Layer::Kind::Image ? layer.inkColor.has_value() : item.deviceRect == QRectF(item.deviceRect.toRect());
    if (!oneColour)
        return std::nullopt;
    const std::optional<QRgb> underlay = opaqueUnderlay(index, reach);
    if (!underlay || reachedFromAbove(index, reach))
        return std::nullopt;
    const Color& ink = layer.kind == Layer::Kind::Image ? *layer.inkColor : layer.solidColor;
    return FadeTable(toQColor(ink).rgba(), item.level, *underlay);
}

std::optional<QRgb> QtViewRenderer::opaqueUnderlay(std::size_t below, const QRectF& reach) const
{
    QRgb underlay = 0;
    for (std::size_t i = 0; i < below; ++i) {
        const DrawItem& other = m_items[i];
        if (!other.deviceRect.intersects(reach))
            continue;
        if (other.layer->kind != Layer::Kind::Solid || !other.deviceRect.contains(reach))
            return std::nullopt;
        const Color& color = other.layer->solidColor;
        underlay = over(qPremultiply(toQColor(color.withAlpha(color.alpha * other.alpha())).rgba()), underlay);
    }
    if (qAlpha(underlay) != 255)
        return std::nullopt;
    return underlay;
}

bool QtViewRenderer::reachedFromAbove(std::size_t index, const QRectF& reach) const
{
    return std::any_of(m_items.begin() + std::ptrdiff_t(index) + 1, m_items.end(),
        [&reach](const DrawItem& other) { return other.deviceRect.intersects(reach); });
}

// How each kind of layer is painted by look-up, decided here once for every way of carrying
// the plan out. `pixels` are those of the change, within the frame.
void QtViewRenderer::planLookup(FramePlan& plan, const DrawItem& item, const FadeTable& table, const QRegion& pixels)
{
    const auto fill = [&plan](QRegion area, QRgb color) {
        if (!area.isEmpty())
            plan.fills.push_back({std::move(area), color});
    };
    const Layer& layer = *item.layer;
    const QPoint origin = item.deviceRect.topLeft().toPoint();
    if (layer.kind == Layer::Kind::Solid) {
        // A colour's rectangle leaves two colours: its own where it is now (the table's entry
        // for the colour's own alpha), what lies beneath where it was.
        const QRect now = item.deviceRect.toRect();
        fill(pixels.intersected(now), table[opacityLevel(layer.solidColor.alpha)]);
        fill(pixels.subtracted(now), table[0]);
    } else if (item.change->onlyOpacity) {
        // At another opacity the wholly opaque tiles are one colour; only the edges need pixels.
        fill(layer.ink.opaqueTiles().translated(origin).intersected(plan.frame), table[255]);
        plan.edgeLookups.push_back({&layer.ink, origin, table});
    } else {
        plan.moveLookups.push_back({&layer.image, origin, table, pixels});
    }
}

}  // namespace vesk
