#pragma once

#include "platform/values/Color.h"
#include "platform/view/Geometry.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vesk {

class QtFontBackend;
class View;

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

    // A part of the frame in one colour, which a presenter can have its display server fill.
    struct SolidFill {
        QRegion area;
        QRgb color;
    };
    // Receives one band of a frame: the band image's row r holds the frame's row `top` + r; the
    // `fills` are to be filled first, then `area` (in frame pixels) copied from the band (it may
    // overlap a fill, with the same colour). Nothing else of the band is current.
    using BandSink = std::function<void(const QImage& band, int top, const QRegion& area, const std::vector<SolidFill>& fills)>;
    // The same without an image of the whole frame: what changed since the last call (all of
    // it after `invalidate` or a change of the root's size) is painted band by band into
    // `band`, as wide as the root and as many rows high as it is, and each band is handed to
    // `show` before the next is painted. A layer that only fades leaves the tiles of its inside to fills.
    // Returns whether anything was painted.
    bool renderInBands(View& root, QImage& band, const BandSink& show);
    // The next renderInBands paints the whole frame (its pixels were lost, e.g. on an expose).
    void invalidate() { m_bandsNeedFullPaint = true; }
    // What the last render or renderInBands painted, in frame pixels; empty when nothing.
    [[nodiscard]] const QRegion& paintedRegion() const { return m_painted; }

private:
    struct Layer;
    struct DrawItem;
    struct Fade;
    struct LookupChange;

    void collect(View& view, Point origin, double alpha, int targetHeight);
    void noteChange(Layer& layer, const QRectF& deviceRect, int level);
    void noteMove(Layer& layer, const QRectF& deviceRect, int level);
    // The pixels, relative to the old place, that a move of the layer's image by `offset` changes.
    [[nodiscard]] static const QRegion& changesOfMove(Layer& layer, const QPoint& offset);
    void redrawContent(View& view, Layer& layer);
    void rasterize(Layer& layer, const Rect& bounds) const;
    [[nodiscard]] Layer& layerFor(const View& view);
    void forgetLayersNotSeen();
    // Composites the tree and decides what to paint (everything with `everything`); whether
    // anything is to be painted.
    [[nodiscard]] bool compose(View& root, const QSize& pixels, bool everything);
    // Keeps the changes that a look-up can paint; the others join the damage.
    void sortOutLookups();
    // How the item is painted by look-up where it reaches `reach` of the frame; none when it
    // cannot be.
    [[nodiscard]] std::optional<Fade> fadeFor(std::size_t item, const QRectF& reach) const;
    [[nodiscard]] static std::array<SolidFill, 2> solidFills(const Fade& fade, const QRegion& within);
    // Paints `area` of the frame into `target`, an image of the whole frame.
    void paint(QImage& target, const QRegion& area) const;
    void paintComposite(QImage& target, const QRegion& area, const QPoint& targetOrigin) const;
    // Paints the band of frame rows `rows` into `band` for renderInBands; what to copy from it.
    [[nodiscard]] QRegion paintBand(QImage& band, const QRect& rows, std::vector<SolidFill>& fills) const;

    const QtFontBackend& m_fonts;
    std::unordered_map<const View*, std::unique_ptr<Layer>> m_layers;
    std::vector<DrawItem> m_items;
    std::vector<LookupChange> m_lookupChanges;
    std::vector<Fade> m_fades;
    QRegion m_damage;  // painted by compositing every layer
    QRegion m_painted;
    std::uint64_t m_pass = 0;
    QSize m_bandedFrameSize;
    bool m_bandsNeedFullPaint = true;
};

}  // namespace vesk
