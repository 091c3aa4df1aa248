#pragma once

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vesk {

class FadeTable;

// Where an image has ink (pixels that are not fully transparent), row by row, with the alpha of
// each of those pixels: enough to know exactly which pixels a change of the image's opacity or
// place touches, and to paint them again at another opacity without reading the image.
class InkSpans {
public:
    InkSpans() = default;
    // `image` is premultiplied ARGB32.
    explicit InkSpans(const QImage& image);

    // The ink, in the image's pixels.
    [[nodiscard]] const QRegion& region() const { return m_region; }
    // The ink in tiles of tileSize pixels: those wholly opaque (the inside of a glyph), and the
    // others that hold ink (its antialiased edges). At another opacity the inside is one colour,
    // which a display server can fill, and only the edge tiles need pixels; both are few
    // rectangles, since a region joins neighbouring tiles.
    [[nodiscard]] const QRegion& opaqueTiles() const { return m_opaqueTiles; }
    [[nodiscard]] const QRegion& edgeTiles() const { return m_edgeTiles; }
    static constexpr int tileSize = 4;
    // The ink in tiles of coverTileSize pixels (within the image): few rectangles with all of it
    // inside, for a display server to copy when the image moves.
    [[nodiscard]] const QRegion& cover() const { return m_cover; }
    static constexpr int coverTileSize = 16;
    // The cover tiles whose pixels stay as they were when `image`, drawn in one colour, which
    // these spans were made of, moves by `offset`: wholly opaque at the old place and at the
    // new. A drift step then copies only the tiles around the glyphs' edges. None for a move of
    // a tile or more. Which tiles are opaque is found from the image when first asked, once.
    [[nodiscard]] QRegion insideAfterMove(const QImage& image, const QPoint& offset) const;

    // The pixels (of the target the image is composited into) that differ when `image`, which
    // these spans were made of, moves from `from` to `to`.
    [[nodiscard]] QRegion changesOfMove(const QImage& image, const QPoint& from, const QPoint& to) const;

    // Writes table[alpha] into every pixel of the edge tiles that falls inside `within` of
    // `target`, the transparent ones included, with the image's top-left pixel at `origin` of
    // the target. Nothing else of the target changes.
    void paintEdgeTiles(QImage& target, const QPoint& origin, const QRect& within, const FadeTable& table) const;

private:
    struct Span {
        int y;
        int left;
        int width;
        std::size_t firstAlpha;  // index into m_alpha
    };

    void addRow(const QImage& image, int y);
    void sortTiles(const QImage& image);
    void findCover(const QSize& image);
    void keepEdgeAlpha(const QImage& image);
    // The first span on row `y` or below it.
    [[nodiscard]] std::vector<Span>::const_iterator firstSpanFrom(int y) const;
    [[nodiscard]] std::span<const Span> spansOfRow(int y) const;

    std::vector<Span> m_spans;  // by row, then from left to right
    std::vector<std::uint8_t> m_alpha;
    QRegion m_region;
    QRegion m_opaqueTiles;
    QRegion m_edgeTiles;
    QRegion m_cover;
    // The alpha of every pixel of the edge tiles, rectangle after rectangle, row after row,
    // so that painting them reads memory in order; where each rectangle's alpha begins.
    std::vector<std::uint8_t> m_edgeAlpha;
    std::vector<std::size_t> m_edgeAlphaStart;
    // Whether each whole cover tile is opaque in all its pixels, row of tiles after row.
    mutable std::optional<std::vector<bool>> m_solidCoverTiles;
};

}  // namespace vesk
