#pragma once

#include <QImage>
#include <QRegion>

#include <cstdint>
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

    // The pixels (of the target the image is composited into) that differ when `image`, which
    // these spans were made of, moves from `from` to `to`.
    [[nodiscard]] QRegion changesOfMove(const QImage& image, const QPoint& from, const QPoint& to) const;

    // Writes table[alpha] into every ink pixel that falls inside `within` of `target`, with the
    // image's top-left pixel at `origin` of the target. Nothing else of the target changes.
    void paint(QImage& target, const QPoint& origin, const QRect& within, const FadeTable& table) const;

private:
    struct Span {
        int y;
        int left;
        int width;
        std::size_t firstAlpha;  // index into m_alpha
    };

    void addRow(const QImage& image, int y);
    [[nodiscard]] std::span<const Span> spansOfRow(int y) const;

    std::vector<Span> m_spans;  // by row, then from left to right
    std::vector<std::uint8_t> m_alpha;
    QRegion m_region;
};

}  // namespace vesk
