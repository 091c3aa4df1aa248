#pragma once

#include "platform/qt/render/FadeTable.h"
#include "platform/values/Color.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace vesk {

class InkSpans;

// What one frame paints, decided once when the tree is composited, for either way of carrying
// it out: whole into an image of the frame, or band by band with the fills left to a display
// server. It points into the renderer's layers, so it lasts until the renderer's next frame.
struct FramePlan {
    // A part of the frame in one colour, which a presenter can have its display server fill.
    struct SolidFill {
        QRegion area;
        QRgb color;
    };
    // Receives one band of a frame: the band image's pixel (0, 0) is the frame's pixel `origin`;
    // the `fills` are to be filled first, then `area` (in frame pixels) copied from the band (it
    // may overlap a fill, with the same colour). Nothing else of the band is current. The fills
    // of the whole frame come with its first band, wherever they lie.
    using BandSink
        = std::function<void(const QImage& band, const QPoint& origin, const QRegion& area, const std::vector<SolidFill>& fills)>;
    // Receives a move of the frame's pixels, before any band: those of `source` are to be
    // copied to `source` moved by `offset`, all at once (the two may overlap).
    using ShiftSink = std::function<void(const QRegion& source, const QPoint& offset)>;

    // A layer as the frame composites it: a colour's rectangle or an image.
    struct Composited {
        QRectF deviceRect;
        int level;  // the 8-bit opacity
        std::variant<Color, const QImage*> content;

        [[nodiscard]] double alpha() const { return level / 255.0; }
    };
    // A layer in one colour whose opacity alone changed: the tiles around its edges, painted by
    // look-up (its opaque inside is a fill).
    struct EdgeLookup {
        const InkSpans* ink;
        QPoint origin;  // of its image, in frame pixels
        FadeTable table;
    };
    // An image in one colour that moved by whole pixels: the pixels where it differs from itself
    // at the old place, painted by look-up.
    struct MoveLookup {
        const QImage* image;
        QPoint origin;  // where it is now, in frame pixels
        FadeTable table;
        QRegion pixels;
    };

    // Layers that all moved by the same whole pixels over one colour, with nothing else in
    // their way: the pixels of their old rectangles, moved, are the new ones, and the fills give
    // what they uncovered the colour beneath. Only planned for bands with a ShiftSink.
    struct Shift {
        QRegion source;
        QPoint offset;
    };

    // Into `target`, an image of the whole frame that holds the frame before. A plan with a
    // shift is for bands only.
    void paint(QImage& target) const;
    // Into `band`, one band of its size after another over what changed, row by row and across
    // where the changes are wider than it; each is handed to `show` before the next is painted.
    // The shift, if any, goes to `shift` first.
    void paintInBands(QImage& band, const BandSink& show, const ShiftSink& shift) const;

    QRect frame;
    std::vector<Composited> layers;  // from the bottom up
    QRegion composite;               // painted by compositing every layer
    std::vector<SolidFill> fills;    // where a look-up gives one colour
    std::vector<EdgeLookup> edgeLookups;
    std::vector<MoveLookup> moveLookups;
    std::optional<Shift> shift;
    QRect paintedBounds;  // around the pixels that change, in the frame
};

}  // namespace vesk
