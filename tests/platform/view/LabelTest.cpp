/*
 * Checks how a label sizes itself to its text and where it places each line. A fake font backend
 * gives round measures to calculate with, and a recording painter keeps the drawn texts for
 * inspection. Coordinates grow upward from the label's bottom edge.
 */
#include "platform/view/Label.h"

#include "support/FakeFontBackend.h"
#include "support/RecordingPainter.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(Label, FitsItsTextAndDrawsItsLineBoxFromTheBottomEdge)
{
    test::FakeFontBackend fonts;
    Label label(fonts, "pm", Font {"Menlo", 20, FontWeight::Bold});
    label.setTextColor({1, 0, 0, 1});
    label.sizeToFit();
    // Two characters of 0.6 × 20 make 24 in width, and one line of 1.2 × 20 makes 24 in height.
    EXPECT_EQ(label.frame().size, (Size {24, 24}));

    test::RecordingPainter painter;
    label.draw(painter);
    ASSERT_EQ(painter.texts.size(), 1u);
    // The line box starts at the bottom edge, so the baseline lies |descender| above it.
    EXPECT_EQ(painter.texts[0].origin, (Point {0, 0}));
    EXPECT_EQ(painter.texts[0].text, "pm");
    EXPECT_EQ(painter.texts[0].color, (Color {1, 0, 0, 1}));

    // Clears the pending redraw, so needsDisplay below can only be true because of setText.
    label.didDraw();
    label.setText("am");
    EXPECT_TRUE(label.needsDisplay());
    EXPECT_EQ(label.frame().size, (Size {24, 24})) << "a new text does not resize the label";
}

TEST(Label, StacksItsLinesUpwardFromTheBottomEdgeEachAlignedOnItsOwn)
{
    test::FakeFontBackend fonts;
    // 0.6 × 10 per character; lines 12 high.
    Label label(fonts, "wide line\nnarrow", Font {"Menlo", 10, FontWeight::Medium});
    label.setAlignment(Label::Alignment::Center);
    label.sizeToFit();
    EXPECT_EQ(label.frame().size, (Size {54, 24}));

    test::RecordingPainter painter;
    label.draw(painter);
    ASSERT_EQ(painter.texts.size(), 2u);
    EXPECT_EQ(painter.texts[0].text, "wide line");
    // The first line is the upper one, so it starts one line height, 12, above the bottom edge.
    EXPECT_EQ(painter.texts[0].origin, (Point {0, 12}));
    EXPECT_EQ(painter.texts[1].text, "narrow");
    // "narrow" is 6 × 6 = 36 wide in a label of 54, which leaves 18, half of it on the left.
    EXPECT_EQ(painter.texts[1].origin, (Point {9, 0}));
}

}  // namespace
}  // namespace vesk
