#include "platform/qt/render/FramePlan.h"

#include "platform/qt/render/InkSpans.h"
#include "platform/qt/render/PixelFill.h"
#include "platform/qt/render/QtColor.h"

#include <QPainter>

#include <algorithm>
#include <cassert>

namespace vesk {

namespace {

void fillRect(QImage& target, const QRect& rect, QRgb pixel)
{
    const QRect area = rect.intersected(target.rect());
    // Rows found from the first one: scanLine() would check for sharing on every row.
    uchar* const bits = target.bits();
    const auto stride = std::size_t(target.bytesPerLine());
    for (int y = area.top(); y <= area.bottom(); ++y)
        fillPixels(reinterpret_cast<QRgb*>(bits + std::size_t(y) * stride) + area.left(), area.width(), pixel);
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
            fillPixels(row + part.left(), first - part.left(), table[0]);
            if (first < end) {
                const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(imageRow)) + (first - origin.x());
                for (int x = first; x < end; ++x)
                    row[x] = table[qAlpha(*source++)];
            }
            fillPixels(row + end, part.right() + 1 - end, table[0]);
        }
    }
}

// Composites `layers` over `area` of the frame into `target`, whose pixel (0, 0) is the
// frame's `targetOrigin`.
void paintComposite(
    const std::vector<FramePlan::Composited>& layers, QImage& target, const QRegion& area, const QPoint& targetOrigin)
{
    // Everything beneath the last opaque fill that covers the whole area is hidden by it.
    const QRectF bounds(area.boundingRect());
    std::size_t first = 0;
    bool covered = false;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const FramePlan::Composited& layer = layers[i];
        const auto* color = std::get_if<Color>(&layer.content);
        if (color && layer.level == 255 && color->alpha >= 1 && layer.deviceRect.contains(bounds)) {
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
    for (std::size_t i = first; i < layers.size(); ++i) {
        const FramePlan::Composited& layer = layers[i];
        if (!layer.deviceRect.intersects(bounds))
            continue;
        // Only the part within the area: Qt spreads a large fill over threads before clipping.
        const QRectF part = layer.deviceRect.intersected(bounds);
        if (const auto* color = std::get_if<Color>(&layer.content)) {
            painter.fillRect(part, toQColor(color->withAlpha(color->alpha * layer.alpha())));
        } else {
            painter.setOpacity(layer.alpha());
            painter.drawImage(part, *std::get<const QImage*>(layer.content), part.translated(-layer.deviceRect.topLeft()));
            painter.setOpacity(1);
        }
    }
}

// All of the plan but its fills, within the frame's `rows`, into `image`, whose pixel (0, 0) is
// the frame's rows.topLeft(); the frame pixels it painted.
QRegion paintPixels(const FramePlan& plan, QImage& image, const QRect& rows)
{
    const QPoint imageOrigin = rows.topLeft();
    QRegion painted = plan.composite.intersected(rows);
    if (!painted.isEmpty())
        paintComposite(plan.layers, image, painted, imageOrigin);
    for (const FramePlan::EdgeLookup& lookup : plan.edgeLookups) {
        // Only the band's part is moved into place.
        const QRegion edges = lookup.ink->edgeTiles().intersected(rows.translated(-lookup.origin)).translated(lookup.origin);
        if (edges.isEmpty())
            continue;
        lookup.ink->paintEdgeTiles(image, lookup.origin - imageOrigin, rows.translated(-imageOrigin), lookup.table);
        painted += edges;
    }
    for (const FramePlan::MoveLookup& lookup : plan.moveLookups) {
        const QRegion moved = lookup.pixels.intersected(rows);
        paintByLookup(image, moved.translated(-imageOrigin), *lookup.image, lookup.origin - imageOrigin, lookup.table);
        painted += moved;
    }
    return painted;
}

}  // namespace

// The fills after the composite, like the other look-ups: where they meet, the look-up's pixel stays.
void FramePlan::paint(QImage& target) const
{
    assert(!shift);
    paintPixels(*this, target, frame);
    for (const SolidFill& fill : fills) {
        for (const QRect& rect : fill.area)
            fillRect(target, rect, fill.color);
    }
}

void FramePlan::paintInBands(QImage& band, const BandSink& show, const ShiftSink& shiftSink) const
{
    if (shift)
        shiftSink(shift->source, shift->offset);
    const QRect& bounds = paintedBounds;
    // The fills need no band's pixels: they all come with the first band shown, uncut.
    const std::vector<SolidFill> none;
    const std::vector<SolidFill>* fillsLeft = &fills;
    for (int top = bounds.top(); top <= bounds.bottom(); top += band.height()) {
        for (int left = bounds.left(); left <= bounds.right(); left += band.width()) {
            const QRect part(left, top, band.width(), band.height());
            const QRegion copied = paintPixels(*this, band, part);
            if (!copied.isEmpty() || !fillsLeft->empty()) {
                show(band, part.topLeft(), copied, *fillsLeft);
                fillsLeft = &none;
            }
        }
    }
}

}  // namespace vesk
