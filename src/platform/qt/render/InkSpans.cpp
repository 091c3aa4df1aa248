/*
 * Reduces a 32-bit image to its ink, the pixels whose alpha is not 0, so that repaints can touch
 * few pixels. The constructor first collects spans sorted by row and column, then derives the
 * cover from them and the opaque and edge tiles from the pixels. The queries about moves take the
 * image again and compare it with itself, while paintEdgeTiles() works from alphas copied earlier.
 * Regions are built through BandedRegion, which needs rows from top to bottom and runs from left
 * to right.
 */
#include "platform/qt/render/InkSpans.h"

#include "platform/qt/render/BandedRegion.h"
#include "platform/qt/render/FadeTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vesk {

namespace {

// One row of an image placed with its left edge at `origin`, transparent beyond its ends and
// on rows outside it.
struct PlacedRow {
    // A row outside the image gets no pixels and an empty column range, so at() gives 0 without
    // touching the pointer. A row 10 wide at origin -3 covers [-3, 7), and at(-1) reads its pixel
    // 2.
    PlacedRow(const QImage& image, int y, int origin)
        : pixels(y >= 0 && y < image.height() ? reinterpret_cast<const QRgb*>(image.constScanLine(y)) : nullptr)
        , first(origin)
        , end(pixels ? origin + image.width() : origin)
    {}

    [[nodiscard]] QRgb at(int x) const { return x >= first && x < end ? pixels[x - first] : 0; }

    const QRgb* pixels;
    int first;  // the target columns it covers: [first, end)
    int end;
};

// Whether each whole tile of coverTileSize pixels of `image` is opaque in all its pixels, row of
// tiles after row.
std::vector<bool> solidCoverTiles(const QImage& image)
{
    constexpr int size = InkSpans::coverTileSize;
    // Rounded down, which leaves out partial tiles at the right and bottom: at a size of 32, a
    // width of 100 gives 3 columns.
    const int columns = image.width() / size;
    const int rows = image.height() / size;
    std::vector<bool> solid(std::size_t(columns) * std::size_t(rows), true);
    for (int y = 0; y < rows * size; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const std::size_t rowStart = std::size_t(y / size) * std::size_t(columns);
        for (int column = 0; column < columns; ++column) {
            const QRgb* tile = pixels + column * size;
            if (!std::all_of(tile, tile + size, [](QRgb pixel) { return qAlpha(pixel) == 255; }))
                solid[rowStart + std::size_t(column)] = false;
        }
    }
    return solid;
}

}  // namespace

InkSpans::InkSpans(const QImage& image)
{
    BandedRegion region;
    for (int y = 0; y < image.height(); ++y) {
        const std::size_t first = m_spans.size();
        addRow(image, y);
        region.beginRow(y);
        for (std::size_t i = first; i < m_spans.size(); ++i)
            region.addRun(m_spans[i].left, m_spans[i].width);
    }
    m_region = region.region();
    sortTiles(image);
    findCover(image.size());
}

void InkSpans::findCover(const QSize& image)
{
    BandedRegion cover;
    std::vector<bool> inked;
    for (int top = 0; top < image.height(); top += coverTileSize) {
        // Rounded up, unlike in solidCoverTiles(), as a partial tile can hold ink too. The flags
        // start afresh for each row of tiles.
        inked.assign(std::size_t((image.width() + coverTileSize - 1) / coverTileSize), false);
        const auto end = firstSpanFrom(top + coverTileSize);
        for (auto span = firstSpanFrom(top); span != end; ++span) {
            // A span marks each tile it touches: at a size of 32, one from 30 with width 5 marks
            // tiles 0 and 1, with width 2 just tile 0.
            for (int tile = span->left / coverTileSize; tile * coverTileSize < span->left + span->width; ++tile)
                inked[std::size_t(tile)] = true;
        }
        const int bottom = std::min(top + coverTileSize, image.height());
        for (int y = top; y < bottom; ++y) {
            cover.beginRow(y);
            for (std::size_t tile = 0; tile < inked.size(); ++tile) {
                const int left = int(tile) * coverTileSize;
                if (inked[tile])
                    cover.addRun(left, std::min(coverTileSize, image.width() - left));
            }
        }
    }
    m_cover = cover.region();
}

// A pixel of a tile lands, moved by less than a tile, in the tile itself or in its neighbours
// towards the move.
QRegion InkSpans::insideAfterMove(const QImage& image, const QPoint& offset) const
{
    // The checks below reach no further than direct neighbours, so a longer move gets the empty
    // region.
    if (std::abs(offset.x()) >= coverTileSize || std::abs(offset.y()) >= coverTileSize)
        return {};
    const int columns = image.width() / coverTileSize;
    const int rows = image.height() / coverTileSize;
    // Kept from the first call on, so every call has to pass the image the object was built from.
    if (!m_solidCoverTiles)
        m_solidCoverTiles = solidCoverTiles(image);
    const std::vector<bool>& solid = *m_solidCoverTiles;
    const auto isSolid = [&](int column, int row) {
        return column >= 0 && row >= 0 && column < columns && row < rows && solid[std::size_t(row * columns + column)];
    };
    // The signs of the move: (5, -3) checks the tile, the one to its right, the one above and the
    // one diagonally between them. Along an axis without movement the neighbour is the tile
    // itself.
    const int dx = (offset.x() > 0) - (offset.x() < 0);
    const int dy = (offset.y() > 0) - (offset.y() < 0);
    BandedRegion inside;
    std::vector<int> kept;
    for (int row = 0; row < rows; ++row) {
        kept.clear();
        for (int column = 0; column < columns; ++column) {
            if (isSolid(column, row) && isSolid(column + dx, row) && isSolid(column, row + dy) && isSolid(column + dx, row + dy))
                kept.push_back(column);
        }
        for (int y = row * coverTileSize; y < (row + 1) * coverTileSize; ++y) {
            inside.beginRow(y);
            for (int column : kept)
                inside.addRun(column * coverTileSize, coverTileSize);
        }
    }
    return inside.region();
}

void InkSpans::sortTiles(const QImage& image)
{
    BandedRegion opaque;
    BandedRegion edges;
    for (int top = 0; top < image.height(); top += tileSize) {
        const int height = std::min(tileSize, image.height() - top);
        // Each tile's alpha values ORed (not 0: some ink) and ANDed (255: all opaque).
        const int columns = (image.width() + tileSize - 1) / tileSize;
        // Both start at the value their operation leaves unchanged. Alphas 255 and 128 give 255
        // ORed and 128 ANDed, an edge tile; zeros alone give 0 and 0, which lands in neither
        // region.
        std::vector<std::uint8_t> anyAlpha(std::size_t(columns), 0);
        std::vector<std::uint8_t> allAlpha(std::size_t(columns), 255);
        const int width = image.width();
        for (int y = top; y < top + height; ++y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int tile = 0; tile < columns; ++tile) {
                const int end = std::min(width, (tile + 1) * tileSize);
                std::uint8_t any = anyAlpha[std::size_t(tile)];
                std::uint8_t all = allAlpha[std::size_t(tile)];
                for (int x = tile * tileSize; x < end; ++x) {
                    const auto alpha = static_cast<std::uint8_t>(qAlpha(pixels[x]));
                    any |= alpha;
                    all &= alpha;
                }
                anyAlpha[std::size_t(tile)] = any;
                allAlpha[std::size_t(tile)] = all;
            }
        }
        for (int y = top; y < top + height; ++y) {
            opaque.beginRow(y);
            edges.beginRow(y);
            for (int tile = 0; tile < columns; ++tile) {
                const int left = tile * tileSize;
                const int tileWidth = std::min(tileSize, width - left);
                if (allAlpha[std::size_t(tile)] == 255)
                    opaque.addRun(left, tileWidth);
                else if (anyAlpha[std::size_t(tile)] != 0)
                    edges.addRun(left, tileWidth);
            }
        }
    }
    m_opaqueTiles = opaque.region();
    m_edgeTiles = edges.region();
    keepEdgeAlpha(image);
}

// Copies the alphas of the edge tiles, rectangle by rectangle in the region's order, and notes
// where each starts: after a first one of 16 by 4 pixels the second starts at 64. paintEdgeTiles()
// walks the same region in step, so m_edgeTiles must not change afterwards.
void InkSpans::keepEdgeAlpha(const QImage& image)
{
    for (const QRect& rect : m_edgeTiles) {
        m_edgeAlphaStart.push_back(m_edgeAlpha.size());
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = rect.left(); x <= rect.right(); ++x)
                m_edgeAlpha.push_back(static_cast<std::uint8_t>(qAlpha(pixels[x])));
        }
    }
}

// Alphas 0, 9, 9, 0, 5 give a span at 1 of width 2 and one at 4 of width 1, and append 9, 9, 5 to
// m_alpha. Rows must come in ascending order, since firstSpanFrom() searches m_spans by bisection.
void InkSpans::addRow(const QImage& image, int y)
{
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const int width = image.width();
    for (int x = 0; x < width;) {
        if (qAlpha(pixels[x]) == 0) {
            ++x;
            continue;
        }
        Span span {y, x, 0, m_alpha.size()};
        while (x < width && qAlpha(pixels[x]) != 0)
            ++x;
        span.width = x - span.left;
        m_alpha.resize(span.firstAlpha + std::size_t(span.width));
        std::transform(pixels + span.left, pixels + x, m_alpha.begin() + std::ptrdiff_t(span.firstAlpha),
            [](QRgb pixel) { return static_cast<std::uint8_t>(qAlpha(pixel)); });
        m_spans.push_back(span);
    }
}

std::vector<InkSpans::Span>::const_iterator InkSpans::firstSpanFrom(int y) const
{
    return std::lower_bound(m_spans.begin(), m_spans.end(), y, [](const Span& span, int row) { return span.y < row; });
}

// Empty for a row without ink and for one outside the image, negative ones included;
// changesOfMove() relies on that.
std::span<const InkSpans::Span> InkSpans::spansOfRow(int y) const
{
    return {firstSpanFrom(y), firstSpanFrom(y + 1)};
}

// Only pixels inside the ink before or after can differ; inside both, the same pixel of the
// image may land where it was (a stem that moves along itself).
QRegion InkSpans::changesOfMove(const QImage& image, const QPoint& from, const QPoint& to) const
{
    // Sweeps the rows that either place can reach, over the columns inked in at least one of them,
    // and keeps those where the two placed rows hold different pixels.
    BandedRegion changes;
    const int top = std::min(from.y(), to.y());
    const int bottom = std::max(from.y(), to.y()) + image.height();
    std::vector<std::pair<int, int>> ranges;  // of target columns, [left, right)
    for (int y = top; y < bottom; ++y) {
        ranges.clear();
        for (const Span& span : spansOfRow(y - from.y()))
            ranges.emplace_back(span.left + from.x(), span.left + span.width + from.x());
        for (const Span& span : spansOfRow(y - to.y()))
            ranges.emplace_back(span.left + to.x(), span.left + span.width + to.x());
        if (ranges.empty())
            continue;
        std::sort(ranges.begin(), ranges.end());
        const PlacedRow before(image, y - from.y(), from.x());
        const PlacedRow after(image, y - to.y(), to.x());
        // Where both places have pixels the rows are compared straight; elsewhere one side is
        // transparent.
        const int bothFirst = std::max(before.first, after.first);
        const int bothEnd = std::min(before.end, after.end);
        changes.beginRow(y);
        // The first column not yet looked at. It keeps overlapping ranges from being compared
        // twice, which would hand addRun() columns out of order.
        int done = ranges.front().first;
        // Columns left of the old place are negative, so "no run" is a column no image has.
        constexpr int noRun = std::numeric_limits<int>::min();
        int runStart = noRun;
        const auto note = [&](int x, bool differs) {
            if (differs && runStart == noRun)
                runStart = x;
            else if (!differs && runStart != noRun) {
                changes.addRun(runStart, x - runStart);
                runStart = noRun;
            }
        };
        // Ranges [2, 6), [4, 9) and [12, 14) are visited as 2 to 5, 6 to 8 and 12 to 13; before
        // the jump to 12 an open run is closed at 9, as nothing is inked between.
        for (const auto& [rangeLeft, right] : ranges) {
            int x = std::max(rangeLeft, done);
            if (x > done)
                note(done, false);
            for (; x < right; ++x) {
                // Equal pixels may be skipped only while no run is open: an open one must first be
                // ended by note() at the first equal pixel.
                if (x >= bothFirst && x < bothEnd && runStart == noRun) {
                    const QRgb* a = before.pixels + (x - before.first);
                    const QRgb* b = after.pixels + (x - after.first);
                    const int last = std::min(right, bothEnd);
                    // Whole chunks first: memcmp compares many pixels at a time.
                    constexpr int chunk = 32;
                    while (x + chunk <= last && std::memcmp(a, b, chunk * sizeof(QRgb)) == 0) {
                        x += chunk;
                        a += chunk;
                        b += chunk;
                    }
                    while (x < last && *a == *b) {
                        ++x;
                        ++a;
                        ++b;
                    }
                    // Otherwise x stands on a pixel that differs or just past the shared columns,
                    // and note() takes it from there.
                    if (x >= right)
                        break;
                }
                note(x, before.at(x) != after.at(x));
            }
            done = std::max(done, right);
        }
        // Closes a run that reaches the end of the last range, before the next row begins.
        note(done, false);
    }
    return changes.region();
}

// Overwrites target pixels with the table's entries for the saved alphas; nothing is read back
// from the target. `origin` is where the image's pixel (0, 0) lies in the target, and pixels
// outside `within` are left alone.
void InkSpans::paintEdgeTiles(QImage& target, const QPoint& origin, const QRect& within, const FadeTable& table) const
{
    const QRect area = within.intersected(target.rect());
    // Rows found from the first one: scanLine() would check for sharing on every row.
    uchar* const bits = target.bits();
    const auto stride = std::size_t(target.bytesPerLine());
    std::size_t index = 0;
    for (const QRect& tiles : m_edgeTiles) {
        const QRect placed = tiles.translated(origin);
        const QRect part = placed.intersected(area);
        // The index advances even for a rectangle that is clipped away entirely, to stay in step
        // with the region.
        const std::uint8_t* alpha = m_edgeAlpha.data() + m_edgeAlphaStart[index++];
        for (int y = part.top(); y <= part.bottom(); ++y) {
            // Counted in the unclipped rectangle: with a width of 16, the third row from its fifth
            // column starts at 2 * 16 + 4 = 36.
            const std::uint8_t* source = alpha + std::size_t((y - placed.top()) * placed.width() + (part.left() - placed.left()));
            auto* row = reinterpret_cast<QRgb*>(bits + std::size_t(y) * stride);
            for (int x = part.left(); x <= part.right(); ++x)
                row[x] = table[*source++];
        }
    }
}

}  // namespace vesk
