#include "platform/qt/render/QtViewRenderer.h"

#include "platform/qt/render/FadeTable.h"
#include "platform/qt/render/InkSpans.h"
#include "platform/qt/render/QtColor.h"
#include "platform/qt/render/QtFontBackend.h"
#include "platform/qt/render/QtPainter.h"
#include "platform/view/Painter.h"
#include "platform/view/View.h"

#include <QPainter>

#include <algorithm>
#include <array>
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

struct FillOp {
    Rect rect;
    Color color;
    friend bool operator==(const FillOp&, const FillOp&) = default;
};

struct TextOp {
    std::string text;
    Point origin;
    Font font;
    Color color;
    friend bool operator==(const TextOp&, const TextOp&) = default;
};

struct EllipseOp {
    Rect rect;
    double lineWidth;
    Color color;
    friend bool operator==(const EllipseOp&, const EllipseOp&) = default;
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
    const double baseline = text.origin.y + std::abs(fonts.descender(text.font));
    return outset({text.origin.x + ink.minX(), baseline + ink.minY(), ink.width(), ink.height()}, antialiasMargin);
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

int opacityLevel(double opacity)
{
    return static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
}

// `above` composited over the opaque or transparent `below`, both premultiplied.
QRgb over(QRgb above, QRgb below)
{
    const int keep = 255 - qAlpha(above);
    const auto channel = [keep](int a, int b) { return a + (b * keep + 127) / 255; };
    return qRgba(channel(qRed(above), qRed(below)), channel(qGreen(above), qGreen(below)),
        channel(qBlue(above), qBlue(below)), channel(qAlpha(above), qAlpha(below)));
}

void fillRect(QImage& target, const QRect& rect, QRgb pixel)
{
    const QRect area = rect.intersected(target.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
        std::fill(row + area.left(), row + area.right() + 1, pixel);
    }
}

// Paints `pixels` of `target` by the table, from the alpha of `image` placed at `origin`
// (transparent outside it).
void paintByLookup(QImage& target, const QRegion& pixels, const QImage& image, const QPoint& origin, const FadeTable& table)
{
    uchar* const bits = target.bits();
    const auto stride = std::size_t(target.bytesPerLine());
    for (const QRect& rect : pixels) {
        const QRect part = rect.intersected(target.rect());
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(bits + std::size_t(y) * stride);
            const int imageRow = y - origin.y();
            // The columns of the part that the image covers; transparent on either side.
            int first = part.right() + 1;
            int end = first;
            if (imageRow >= 0 && imageRow < image.height()) {
                first = std::clamp(origin.x(), part.left(), part.right() + 1);
                end = std::clamp(origin.x() + image.width(), first, part.right() + 1);
            }
            std::fill(row + part.left(), row + first, table[0]);
            if (first < end) {
                const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(imageRow)) + (first - origin.x());
                for (int x = first; x < end; ++x)
                    row[x] = table[qAlpha(*source++)];
            }
            std::fill(row + end, row + part.right() + 1, table[0]);
        }
    }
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

    bool shown = false;
    QRectF deviceRect;  // where it was composited last, in target pixels
    int level = 0;      // the 8-bit opacity it was composited at
    std::uint64_t seenInPass = 0;

    // The frame pixels it covers at `rect`: its ink, or all of a colour's rectangle.
    [[nodiscard]] QRegion footprint(const QRectF& rect) const
    {
        if (kind == Kind::Image)
            return ink.region().translated(rect.topLeft().toPoint());
        return rect.toAlignedRect();
    }
};

struct QtViewRenderer::DrawItem {
    const Layer* layer;
    QRectF deviceRect;
    int level;  // the 8-bit opacity it is composited at

    [[nodiscard]] double alpha() const { return level / 255.0; }
};

// A layer in one colour over one opaque colour whose only change is its opacity or a move by
// whole pixels: painted by look-up.
struct QtViewRenderer::Fade {
    const Layer* layer;
    FadeTable table;
    QRegion pixels;    // of the frame, to paint by look-up
    bool onlyOpacity;  // else it moved: `pixels` are where it differs from its old place

    // Of its image (or rectangle), in frame pixels.
    [[nodiscard]] QPoint origin() const { return layer->deviceRect.topLeft().toPoint(); }
};

// A change that a look-up may paint: of a layer's opacity, or a move by whole pixels.
struct QtViewRenderer::LookupChange {
    std::size_t item;
    QRegion pixels;  // that change, in the frame
    QRectF reach;    // what the layer covers before and after
    bool onlyOpacity;
};

QtViewRenderer::QtViewRenderer(const QtFontBackend& fonts)
    : m_fonts(fonts)
{
}

QtViewRenderer::~QtViewRenderer() = default;

bool QtViewRenderer::render(View& root, QImage& target)
{
    const QSize pixels = pixelSize(root);
    const bool resized = target.size() != pixels || target.format() != QImage::Format_ARGB32_Premultiplied;
    if (resized)
        target = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (!compose(root, pixels, resized))
        return false;
    paint(target, m_painted);
    return true;
}

bool QtViewRenderer::renderInBands(View& root, QImage& band, const BandSink& show)
{
    const QSize pixels = pixelSize(root);
    if (band.height() <= 0 || band.width() < pixels.width())
        return false;
    const bool everything = m_bandsNeedFullPaint || m_bandedFrameSize != pixels;
    if (!compose(root, pixels, everything))
        return false;
    m_bandsNeedFullPaint = false;
    m_bandedFrameSize = pixels;
    const QRect bounds = m_painted.boundingRect();
    std::vector<SolidFill> fills;
    for (int top = bounds.top(); top <= bounds.bottom(); top += band.height()) {
        const QRegion copied = paintBand(band, QRect(0, top, pixels.width(), band.height()), fills);
        if (!copied.isEmpty() || !fills.empty())
            show(band, top, copied, fills);
    }
    return true;
}

QRegion QtViewRenderer::paintBand(QImage& band, const QRect& rows, std::vector<SolidFill>& fills) const
{
    fills.clear();
    const QPoint bandOrigin(0, rows.top());
    QRegion copied = m_damage.intersected(rows);
    if (!copied.isEmpty())
        paintComposite(band, copied, bandOrigin);
    for (const Fade& fade : m_fades) {
        if (fade.layer->kind == Layer::Kind::Solid) {
            for (SolidFill& fill : solidFills(fade, rows)) {
                if (!fill.area.isEmpty())
                    fills.push_back(std::move(fill));
            }
            continue;
        }
        if (!fade.onlyOpacity) {
            const QRegion moved = fade.pixels.intersected(rows);
            paintByLookup(band, moved.translated(-bandOrigin), fade.layer->image, fade.origin() - bandOrigin, fade.table);
            copied += moved;
            continue;
        }
        const InkSpans& ink = fade.layer->ink;
        const QRegion inside = ink.opaqueTiles().translated(fade.origin()).intersected(rows);
        if (!inside.isEmpty())
            fills.push_back({inside, fade.table[255]});
        const QRegion edges = ink.edgeTiles().translated(fade.origin()).intersected(rows);
        if (edges.isEmpty())
            continue;
        ink.paintEdgeTiles(band, fade.origin() - bandOrigin, rows.translated(-bandOrigin), fade.table);
        copied += edges;
    }
    return copied;
}

bool QtViewRenderer::compose(View& root, const QSize& pixels, bool everything)
{
    m_painted = QRegion();
    m_fades.clear();
    if (!everything && !root.treeNeedsComposite())
        return false;
    ++m_pass;
    m_items.clear();
    m_lookupChanges.clear();
    m_damage = QRegion();
    collect(root, {0, 0}, 1.0, pixels.height());
    forgetLayersNotSeen();
    root.clearTreeNeedsComposite();

    const QRect frame({0, 0}, pixels);
    if (everything) {
        m_damage = frame;
    } else {
        sortOutLookups();
        m_damage = m_damage.intersected(frame);
    }
    m_painted = m_damage;
    for (const Fade& fade : m_fades)
        m_painted += fade.pixels.intersected(frame);
    return !m_painted.isEmpty();
}

void QtViewRenderer::collect(View& view, Point origin, double alpha, int targetHeight)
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
            deviceRect = QRectF(origin.x, targetHeight - (origin.y + size.height), size.width, size.height);
        } else {
            // Whole pixels, so a cached layer lands on the grid it was drawn for.
            const double top = std::round(targetHeight - (origin.y + size.height));
            deviceRect = QRectF(QPointF(std::round(origin.x), top) + layer.imageOffset, layer.image.size());
        }
        noteChange(layer, deviceRect, level);
        m_items.push_back({&layer, deviceRect, level});
    } else if (layer.shown) {
        m_damage += layer.footprint(layer.deviceRect);
        layer.shown = false;
    }

    for (const auto& subview : view.subviews()) {
        const Point childOrigin {origin.x + subview->frame().minX(), origin.y + subview->frame().minY()};
        collect(*subview, childOrigin, opacity, targetHeight);
    }
}

// Damages what the layer covered and covers now (its old content was damaged when it was
// redrawn); a change of its opacity alone, or a move, is noted for a look-up instead, decided
// once every layer is known.
void QtViewRenderer::noteChange(Layer& layer, const QRectF& deviceRect, int level)
{
    if (!layer.shown || layer.contentChanged) {
        m_damage += layer.footprint(deviceRect);
    } else if (layer.deviceRect != deviceRect) {
        noteMove(layer, deviceRect, level);
    } else if (layer.level != level) {
        m_lookupChanges.push_back({m_items.size(), layer.footprint(deviceRect), deviceRect, true});
    }
    layer.shown = true;
    layer.contentChanged = false;
    layer.deviceRect = deviceRect;
    layer.level = level;
}

// An image that only moves by whole pixels changes just the pixels where it differs from
// itself at the old place: for a small drift step, the edges of its strokes.
void QtViewRenderer::noteMove(Layer& layer, const QRectF& deviceRect, int level)
{
    const bool wholePixels = deviceRect.size() == layer.deviceRect.size() && deviceRect == QRectF(deviceRect.toRect())
        && layer.deviceRect == QRectF(layer.deviceRect.toRect());
    if (level != layer.level || !wholePixels) {
        m_damage += layer.footprint(layer.deviceRect);
        m_damage += layer.footprint(deviceRect);
        return;
    }
    const QPoint from = layer.deviceRect.topLeft().toPoint();
    const QRegion changed = layer.kind == Layer::Kind::Image
        ? changesOfMove(layer, deviceRect.topLeft().toPoint() - from).translated(from)
        : QRegion(layer.deviceRect.toRect()).xored(deviceRect.toRect());
    m_lookupChanges.push_back({m_items.size(), changed, layer.deviceRect.united(deviceRect), false});
}

const QRegion& QtViewRenderer::changesOfMove(Layer& layer, const QPoint& offset)
{
    constexpr std::size_t offsetsKept = 8;
    const auto known = std::find_if(layer.moveChanges.begin(), layer.moveChanges.end(), [&](const auto& kept) { return kept.first == offset; });
    if (known != layer.moveChanges.end())
        return known->second;
    if (layer.moveChanges.size() == offsetsKept)
        layer.moveChanges.erase(layer.moveChanges.begin());
    layer.moveChanges.emplace_back(offset, layer.ink.changesOfMove(layer.image, {0, 0}, offset));
    return layer.moveChanges.back().second;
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
    RecordingPainter recorder;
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
    const int left = static_cast<int>(std::floor(painted.minX()));
    const int right = static_cast<int>(std::ceil(painted.maxX()));
    const int top = static_cast<int>(std::floor(bounds.height() - painted.maxY()));
    const int bottom = static_cast<int>(std::ceil(bounds.height() - painted.minY()));

    layer.kind = Layer::Kind::Image;
    layer.image = QImage(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
    layer.image.fill(Qt::transparent);
    layer.imageOffset = QPoint(left, top);
    {
        QPainter qpainter(&layer.image);
        qpainter.translate(-left, -top);
        QtPainter painter(qpainter, m_fonts, bounds.height());
        for (const PaintOp& op : layer.ops)
            replay(painter, op);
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

void QtViewRenderer::sortOutLookups()
{
    for (LookupChange& change : m_lookupChanges) {
        auto fade = fadeFor(change.item, change.reach);
        if (fade && !change.pixels.intersects(m_damage)) {
            fade->pixels = std::move(change.pixels);
            fade->onlyOpacity = change.onlyOpacity;
            m_fades.push_back(std::move(*fade));
        } else {
            m_damage += change.pixels;
        }
    }
}

// Only a layer in one colour (a colour's rectangle on whole pixels, or an image drawn in one
// colour) whose reach lies over opaque colours alone, each covering all of it, with nothing
// above it, gives the same pixels by a look-up.
std::optional<QtViewRenderer::Fade> QtViewRenderer::fadeFor(std::size_t index, const QRectF& reach) const
{
    const DrawItem& item = m_items[index];
    const Layer& layer = *item.layer;
    const bool oneColour = layer.kind == Layer::Kind::Image ? layer.inkColor.has_value()
                                                            : item.deviceRect == QRectF(item.deviceRect.toRect());
    if (!oneColour)
        return std::nullopt;
    QRgb underlay = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const DrawItem& other = m_items[i];
        if (i == index || !other.deviceRect.intersects(reach))
            continue;
        if (i > index || other.layer->kind != Layer::Kind::Solid || !other.deviceRect.contains(reach))
            return std::nullopt;
        const Color& color = other.layer->solidColor;
        underlay = over(qPremultiply(toQColor(color.withAlpha(color.alpha * other.alpha())).rgba()), underlay);
    }
    if (qAlpha(underlay) != 255)
        return std::nullopt;
    const Color& ink = layer.kind == Layer::Kind::Image ? *layer.inkColor : layer.solidColor;
    return Fade {&layer, FadeTable(toQColor(ink).rgba(), item.level, underlay), {}, true};
}

// A colour's rectangle that fades or moves leaves two colours: its own where it is now (the
// table's entry for the colour's own alpha), what lies beneath where it was.
std::array<QtViewRenderer::SolidFill, 2> QtViewRenderer::solidFills(const Fade& fade, const QRegion& within)
{
    const QRegion now = fade.pixels.intersected(fade.layer->deviceRect.toRect()).intersected(within);
    const QRegion left = fade.pixels.subtracted(fade.layer->deviceRect.toRect()).intersected(within);
    return {SolidFill {now, fade.table[opacityLevel(fade.layer->solidColor.alpha)]}, SolidFill {left, fade.table[0]}};
}

void QtViewRenderer::paint(QImage& target, const QRegion& area) const
{
    const QRegion composite = m_damage.intersected(area);
    if (!composite.isEmpty())
        paintComposite(target, composite, {});
    const QRect within = area.boundingRect();
    for (const Fade& fade : m_fades) {
        if (fade.layer->kind == Layer::Kind::Solid) {
            for (const SolidFill& fill : solidFills(fade, area)) {
                for (const QRect& rect : fill.area)
                    fillRect(target, rect, fill.color);
            }
        } else if (fade.onlyOpacity) {
            fade.layer->ink.paint(target, fade.origin(), within, fade.table);
        } else {
            paintByLookup(target, fade.pixels.intersected(area), fade.layer->image, fade.origin(), fade.table);
        }
    }
}

void QtViewRenderer::paintComposite(QImage& target, const QRegion& area, const QPoint& targetOrigin) const
{
    // Everything beneath the last opaque fill that covers the whole area is hidden by it.
    const QRectF bounds(area.boundingRect());
    std::size_t first = 0;
    bool covered = false;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const DrawItem& item = m_items[i];
        if (item.layer->kind == Layer::Kind::Solid && item.level == 255 && item.layer->solidColor.alpha >= 1
            && item.deviceRect.contains(bounds)) {
            first = i;
            covered = true;
        }
    }

    QPainter painter(&target);
    painter.translate(-targetOrigin);
    painter.setClipRegion(area);
    if (!covered) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(bounds, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = first; i < m_items.size(); ++i) {
        const DrawItem& item = m_items[i];
        if (!item.deviceRect.intersects(bounds))
            continue;
        // Only the part within the area: Qt spreads a large fill over threads before clipping.
        const QRectF part = item.deviceRect.intersected(bounds);
        if (item.layer->kind == Layer::Kind::Solid) {
            const Color& color = item.layer->solidColor;
            painter.fillRect(part, toQColor(color.withAlpha(color.alpha * item.alpha())));
        } else {
            painter.setOpacity(item.alpha());
            painter.drawImage(part, item.layer->image, part.translated(-item.deviceRect.topLeft()));
            painter.setOpacity(1);
        }
    }
}

}  // namespace vesk
