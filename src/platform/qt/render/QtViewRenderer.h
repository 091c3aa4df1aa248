#pragma once

#include "platform/qt/render/FramePlan.h"
#include "platform/view/Geometry.h"

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vesk {

class QtFontBackend;
class View;
class YFlip;

// Composites a view tree into an image. Each view's content is drawn into its own cached layer
// (cropped to what it paints, which is not clipped to its bounds, so the overhang of an italic
// glyph survives; a view that only fills its bounds keeps just the colour) and redrawn only
// when the view needs display and then draws something else. Alpha multiplies down the tree,
// is composited in 8-bit steps, and hidden subtrees are skipped; a change of alpha, frame or
// hidden only recomposites, and only the pixels that changed are painted: a layer's ink (or a
// colour's rectangle), not its box, and of a move only the pixels where the layer differs from
// itself at the old place. A layer drawn in one colour over one opaque colour that only fades or
// moves is painted again by a look-up per pixel. One view unit is one pixel.
class QtViewRenderer {
public:
    explicit QtViewRenderer(const QtFontBackend& fonts);
    ~QtViewRenderer();
    QtViewRenderer(const QtViewRenderer&) = delete;
    QtViewRenderer& operator=(const QtViewRenderer&) = delete;

    // Brings `target` up to date with the tree under `root`, resizing it to the root's size
    // (and then painting it whole) when it differs. Returns whether anything was painted:
    // false when nothing in the tree changed since the last call.
    bool render(View& root, QImage& target);

    // A band and the fills that come with it, as FramePlan describes them.
    using SolidFill = FramePlan::SolidFill;
    using BandSink = FramePlan::BandSink;
    using ShiftSink = FramePlan::ShiftSink;
    // The same without an image of the whole frame: what changed since the last call (all of
    // it after `invalidate` or a change of the root's size) is painted band by band into
    // `band` (of any size: as wide as the changes spares bands), and each band is handed to
    // `show` before the next is painted. A layer that only fades leaves the tiles of its inside to fills.
    // Given `shift`, layers that all moved alike over one colour are a copy of their box (as
    // FramePlan::Shift says) instead of painted pixels. Returns whether anything was painted.
    bool renderInBands(View& root, QImage& band, const BandSink& show, const ShiftSink& shift = {});
    // The frame as a presenter with a surface of its own for the backdrop sees it: the one
    // opaque colour (premultiplied) that the layers at the bottom give the whole frame, if they
    // do, and the box of frame pixels that the layers above them cover, ink overhang included
    // (all of the frame without a backdrop; empty when nothing lies above it).
    struct ContentBox {
        std::optional<QRgb> backdrop;
        QRect box;
    };
    // The first of two steps of a frame shown as a backdrop and a box: brings the layers up to
    // date with the tree and measures them; none when nothing changed since the last frame.
    [[nodiscard]] std::optional<ContentBox> composeContent(View& root);
    // The second: brings `target` up to date with the pixels of the frame at `origin` and of the
    // target's size, the box of the last frame painted into it. Invalidate first when the target
    // holds no such frame (a new one, another size). Returns whether anything was painted; false
    // after a move of the box with its content, where the box's pixels stay as they were.
    bool renderBox(QImage& target, const QPoint& origin);
    // The next render or renderInBands paints the whole frame (its pixels were lost, e.g. on an
    // expose, or the target is another one).
    void invalidate() { m_needsFullPaint = true; }
    // What the last render, renderInBands or renderBox painted, in its target's pixels; empty
    // when nothing.
    [[nodiscard]] const QRegion& paintedRegion() const;
    // The box around it, known without uniting its parts.
    [[nodiscard]] const QRect& paintedBounds() const { return m_paintedBounds; }

private:
    struct Layer;
    struct LookupChange;
    struct DrawItem;

    // Composites the tree and plans what to paint (everything with `everything`); none when
    // nothing is to be painted; a shift only `mayShift`.
    [[nodiscard]] std::optional<FramePlan> compose(View& root, const QSize& pixels, bool everything, bool mayShift);
    // Brings the layers up to date and lists them at their places in the frame; false when
    // nothing is to be composited.
    bool gather(View& root, const QSize& pixels, bool everything);
    // Plans the part `target` of the frame gathered last, as an image of its own; a shift only
    // `mayShift`.
    [[nodiscard]] std::optional<FramePlan> planTarget(const QRect& target, bool everything, bool mayShift);
    void collect(View& view, Point origin, double alpha, const YFlip& frame);
    // How many items from the bottom make the backdrop, and its colour.
    [[nodiscard]] std::pair<std::size_t, std::optional<QRgb>> backdrop() const;
    // Damages what the change of the layer's place or opacity touches, or returns it when a
    // look-up may paint it instead.
    [[nodiscard]] std::optional<LookupChange> noteChange(Layer& layer, const QRectF& deviceRect, int level, const QRect& target);
    [[nodiscard]] std::optional<LookupChange> noteMove(Layer& layer, const QRectF& deviceRect, int level);
    // The pixels, relative to the old place, that a move of the layer's image by `offset` changes.
    [[nodiscard]] static const QRegion& changesOfMove(Layer& layer, const QPoint& offset);
    // The frame pixels that the item's move changes.
    [[nodiscard]] static QRegion pixelsOfMove(const DrawItem& item);
    void redrawContent(View& view, Layer& layer);
    void rasterize(Layer& layer, const Rect& bounds) const;
    [[nodiscard]] Layer& layerFor(const View& view);
    void forgetLayersNotSeen();
    // Puts the changes that a look-up can paint into the plan; the others join the damage.
    // Returns the frame pixels of each one planned, in order.
    [[nodiscard]] std::vector<QRegion> planLookups(FramePlan& plan);
    // Plans the frame's changes as a shift if every one is a move of the same offset that a
    // copy gives; the pixels it changes, none otherwise.
    [[nodiscard]] std::optional<QRegion> planShift(FramePlan& plan) const;
    // An item of a shift and its cover at both places.
    struct MovedItem {
        const DrawItem* item;
        QRegion cover;
    };
    // The frame pixels that the shift of `moved` by `offset` leaves as they were, so the copy
    // can pass them by.
    [[nodiscard]] static QRegion unchangedByShift(const std::vector<MovedItem>& moved, const QPoint& offset);
    // The table by which the item is painted where it reaches `reach` of the frame; none when
    // a look-up cannot give its pixels.
    [[nodiscard]] std::optional<FadeTable> fadeTableFor(std::size_t item, const QRectF& reach) const;
    // The one opaque colour that the layers beneath item `below` give all of `reach`; none
    // unless each of them that reaches into it is a colour's rectangle covering it.
    [[nodiscard]] std::optional<QRgb> opaqueUnderlay(std::size_t below, const QRectF& reach) const;
    [[nodiscard]] bool reachedFromAbove(std::size_t index, const QRectF& reach) const;
    static void planLookup(FramePlan& plan, const DrawItem& item, const FadeTable& table, const QRegion& pixels);

    const QtFontBackend& m_fonts;
    std::unordered_map<const View*, std::unique_ptr<Layer>> m_layers;
    std::vector<DrawItem> m_items;             // of the frame being composed, from the bottom up
    QRegion m_damage;                          // of the frame being composed: painted by compositing every layer
    std::vector<QRegion> m_paintedParts;       // of the last frame
    mutable std::optional<QRegion> m_painted;  // their union, once asked for
    QRect m_paintedBounds;
    QSize m_gatheredFrame;  // the frame of the items gathered and not planned yet
    std::uint64_t m_pass = 0;
    QSize m_bandedFrameSize;
    bool m_needsFullPaint = true;
};

}  // namespace vesk
