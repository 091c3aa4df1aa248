#include "platform/qt/render/InkSpans.h"

#include "platform/qt/render/FadeTable.h"
#include "support/GuiApplication.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace vesk {
namespace {

// An antialiased ring and a bar with a straight stem: curved rows and rows that repeat.
QImage drawing()
{
    QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 4.3));
    painter.drawEllipse(QRectF(5.5, 4.2, 28, 30));
    painter.fillRect(QRectF(44, 3, 7, 33), Qt::white);
    return image;
}

// The pixels of `image` that `keep` chooses, one by one.
template<typename Keep>
QRegion pixelsWhere(const QRect& area, Keep keep)
{
    QRegion region;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (keep(x, y))
                region += QRect(x, y, 1, 1);
        }
    }
    return region;
}

// Whether two regions hold the same pixels, however they are cut into rectangles.
bool samePixels(const QRegion& a, const QRegion& b)
{
    return a.xored(b).isEmpty();
}

QRgb pixelOrNone(const QImage& image, int x, int y)
{
    return image.rect().contains(x, y) ? image.pixel(x, y) : 0;
}

class InkSpansTest : public testing::Test {
protected:
    test::UsesGuiApplication gui;
    QImage image = drawing();
    InkSpans spans {image};
};

TEST_F(InkSpansTest, TheRegionIsExactlyThePixelsWithInk)
{
    const QRegion ink = pixelsWhere(image.rect(), [this](int x, int y) { return qAlpha(image.pixel(x, y)) != 0; });
    EXPECT_TRUE(samePixels(spans.region(), ink));
    EXPECT_LT(spans.region().rectCount(), image.height() * 3) << "the stem's rows share their rectangles";
}

struct MoveCase {
    const char* name;
    QPoint from;
    QPoint to;
};

class InkSpansMove : public InkSpansTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(InkSpansMove, ChangesAreThePixelsThatDifferBetweenBothPlaces)
{
    const auto [name, from, to] = GetParam();
    const QRect both = QRect(from, image.size()).united(QRect(to, image.size()));
    const QRegion differing = pixelsWhere(both, [&](int x, int y) {
        return pixelOrNone(image, x - from.x(), y - from.y()) != pixelOrNone(image, x - to.x(), y - to.y());
    });
    const QRegion changes = spans.changesOfMove(image, from, to);
    EXPECT_TRUE(samePixels(changes, differing));
    EXPECT_FALSE(changes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Moves, InkSpansMove,
    testing::Values(MoveCase {"onePixelRight", {10, 10}, {11, 10}}, MoveCase {"onePixelDownAndLeft", {10, 10}, {9, 11}},
        MoveCase {"farAway", {0, 0}, {100, 70}}, MoveCase {"partlyAboveTheTarget", {-3, -5}, {-2, -5}}),
    [](const auto& info) { return std::string(info.param.name); });

// How a fade is painted: the opaque tiles filled with one colour, the edge tiles by look-up.
TEST_F(InkSpansTest, OpaqueTilesFilledAndEdgeTilesPaintedGiveEveryInkPixelItsEntryWithinTheArea)
{
    QImage target(80, 50, QImage::Format_ARGB32_Premultiplied);
    const QRgb sentinel = qRgba(1, 2, 3, 255);
    target.fill(sentinel);
    // A distinct entry for every alpha, so that each pixel tells which alpha it was painted for.
    const FadeTable table(qRgb(255, 255, 255), 255, qRgb(0, 0, 0));
    const QPoint origin(7, 4);
    const QRect within(0, 0, 80, 20);
    spans.paintEdgeTiles(target, origin, within, table);
    for (const QRect& rect : spans.opaqueTiles().translated(origin).intersected(within)) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                target.setPixel(x, y, table[255]);
        }
    }

    const QRegion tiles = spans.opaqueTiles().united(spans.edgeTiles()).translated(origin);
    EXPECT_FALSE(spans.opaqueTiles().intersects(spans.edgeTiles()));
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            const int alpha = qAlpha(pixelOrNone(image, x - origin.x(), y - origin.y()));
            const bool painted = tiles.contains(QPoint(x, y)) && within.contains(x, y);
            ASSERT_TRUE(painted || alpha == 0 || !within.contains(x, y)) << "ink outside the tiles at " << x << ", " << y;
            ASSERT_EQ(target.pixel(x, y), painted ? table[alpha] : sentinel) << x << ", " << y;
        }
    }
}

// A disc with an antialiased edge, and a block whose right and bottom edges are those of its
// tiles: a move towards them changes the pixels at the tiles' last column and row.
QImage solidShapes()
{
    QImage image(160, 96, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(3.3, 2.6, 88, 88));
    painter.fillRect(QRect(112, 16, 32, 48), Qt::white);
    return image;
}

// Every pixel it keeps is wholly opaque where the image is now and where it was, and a move
// within a tile keeps the middle of each shape.
TEST(InkSpansInside, WhatAMoveLeavesAsItWasIsOpaqueAtBothPlaces)
{
    test::UsesGuiApplication gui;
    const QImage image = solidShapes();
    const InkSpans spans(image);
    const auto opaque = [&image](const QPoint& at) { return qAlpha(pixelOrNone(image, at.x(), at.y())) == 255; };
    for (const QPoint offset :
        {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1), QPoint(1, 1), QPoint(-3, 2), QPoint(15, 0)}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset.x() << ", " << offset.y());
        const QRegion inside = spans.insideAfterMove(image, offset);
        for (const QRect& rect : inside) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x)
                    ASSERT_TRUE(opaque({x, y}) && opaque(QPoint(x, y) + offset)) << x << ", " << y;
            }
        }
        EXPECT_TRUE(inside.contains(QPoint(47, 47))) << "the middle of the disc";
        EXPECT_EQ(inside.contains(QPoint(140, 60)), offset.x() <= 0 && offset.y() <= 0) << "the block's last tile";
    }
    EXPECT_TRUE(spans.insideAfterMove(image, {16, 0}).isEmpty()) << "a tile or more";
    EXPECT_TRUE(spans.insideAfterMove(image, {0, -16}).isEmpty());
}

TEST(FadeTable, GivesTheInkOverTheUnderlayAtTheOpacity)
{
    const FadeTable table(qRgb(200, 100, 0), 255, qRgb(0, 0, 100));
    EXPECT_EQ(table[0], qRgb(0, 0, 100));
    EXPECT_EQ(table[255], qRgb(200, 100, 0));
    const FadeTable half(qRgb(200, 100, 0), 51, qRgb(0, 0, 100));
    EXPECT_EQ(half[255], qRgb(40, 20, 80)) << "a fifth of the ink";
    EXPECT_EQ(half[128], qRgb(20, 10, 90));
}

}  // namespace
}  // namespace vesk
