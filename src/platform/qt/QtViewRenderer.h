#pragma once

#include "platform/Color.h"
#include "platform/view/Geometry.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace vesk {

class QtFontBackend;
class View;

// Composites a view tree into an image. Each view's content is drawn into its own cached layer
// (cropped to what it paints, which is not clipped to its bounds, so the overhang of an italic
// glyph survives; a view that only fills its bounds keeps just the colour) and redrawn only
// when the view needs display. Alpha multiplies down the tree and hidden subtrees
// are skipped; a change of alpha, frame or hidden only recomposites, and only the area that
// changed is repainted. One view unit is one pixel.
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

private:
    struct Layer;
    struct DrawItem;

    void collect(View& view, Point origin, double alpha, int targetHeight);
    void redrawContent(View& view, Layer& layer);
    [[nodiscard]] Layer& layerFor(const View& view);
    void forgetLayersNotSeen();
    void paint(QImage& target, const QRect& area) const;
    void addDamage(const QRect& area);

    const QtFontBackend& m_fonts;
    std::unordered_map<const View*, std::unique_ptr<Layer>> m_layers;
    std::vector<DrawItem> m_items;
    QRect m_damage;
    std::uint64_t m_pass = 0;
};

}  // namespace vesk
