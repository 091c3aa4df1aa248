/*
 * Draws single digit cells and degree rings into a recording painter and compares the recorded
 * calls with positions computed by hand. The fake font backend gives fixed glyph metrics, so the
 * expected numbers are exact on every machine. `drawn` serves the placement test; the other tests
 * build their views directly because they look at redraw marks, empty output or the ring.
 */
#include "saver/view/DegreeView.h"
#include "saver/view/DigitView.h"

#include "support/FakeFontBackend.h"
#include "support/RecordingPainter.h"

#include <gtest/gtest.h>

#include <functional>

namespace vesk {
namespace {

class GlyphViewTest : public testing::Test {
protected:
    // Where a cell draws its character: the text origin and the ink's centre line.
    test::RecordingPainter::Text drawn(const std::string& character, const Rect& frame, double size)
    {
        DigitView cell(fonts, frame, size);
        cell.setCharacter(character);
        test::RecordingPainter painter;
        cell.draw(painter);
        // A non-fatal check, since this function returns a value; the next line must therefore
        // cope with an empty list, where front() would be undefined.
        EXPECT_EQ(painter.texts.size(), 1u);
        return painter.texts.empty() ? test::RecordingPainter::Text {} : painter.texts.front();
    }

    // Must stay declared before `fonts`, which is constructed from it.
    test::FakeFontBackend backend;
    ProcessFonts fonts {backend, std::nullopt};
};

TEST_F(GlyphViewTest, ANarrowOneAndAnEightShareTheCentreLineAndTheBaseline)
{
    const double size = 100;
    const Rect frame {0, 0, 80, 130};
    const auto one = drawn("1", frame, size);
    const auto eight = drawn("8", frame, size);
    // The fake's "1" has ink 0.15…0.35 of the size, an "8" 0.05…0.55: centred by ink, not advance.
    EXPECT_DOUBLE_EQ(one.origin.x + 25, 40);
    // Ink centre of the "8" is (0.05 + 0.55) / 2 × 100 = 30, so its origin is at 10; the narrower
    // "1" starts at 15.
    EXPECT_DOUBLE_EQ(eight.origin.x + 30, 40);
    EXPECT_DOUBLE_EQ(one.origin.y, eight.origin.y);
    // Baseline = height / 2 − the "8" ink's mid-y, and the line box starts |descender| below it.
    EXPECT_DOUBLE_EQ(eight.origin.y, 65 - 35 - 20);
    EXPECT_EQ(eight.font, (Font {"Monospace", size, FontWeight::Bold}));
}

TEST_F(GlyphViewTest, ASpaceDrawsNothing)
{
    DigitView cell(fonts, {0, 0, 80, 130}, 100);
    test::RecordingPainter painter;
    cell.draw(painter);
    EXPECT_TRUE(painter.texts.empty());
    EXPECT_TRUE(painter.fills.empty());
}

TEST_F(GlyphViewTest, EveryAssignmentAsksForARedrawEvenOfTheSameValue)
{
    DigitView cell(fonts, {0, 0, 80, 130}, 100);
    const std::function<void()> cellAssignments[] = {
        [&] { cell.setCharacter(" "); },
        [&] { cell.setFontColor(cell.fontColor()); },
        [&] { cell.setBgColor(cell.bgColor()); },
        [&] { cell.setFontName(cell.fontName()); },
    };
    for (const auto& assign : cellAssignments) {
        // Clears the mark first, so that a set mark afterwards can come from the assignment alone.
        cell.didDraw();
        assign();
        EXPECT_TRUE(cell.needsDisplay());
    }

    DegreeView ring({0, 0, 14, 14}, 10);
    const std::function<void()> ringAssignments[] = {
        [&] { ring.setBgColor(ring.bgColor()); },
        [&] { ring.setStrokeColor(ring.strokeColor()); },
    };
    for (const auto& assign : ringAssignments) {
        ring.didDraw();
        assign();
        EXPECT_TRUE(ring.needsDisplay());
    }
}

TEST_F(GlyphViewTest, TheRingIsCentredAndStrokedAtLeastTwoWide)
{
    struct Case {
        double ringSize;
        double lineWidth;
    };
    // The width is 0.18 of the ring size but at least 2: size 11 would give 1.98 and is raised, 20
    // gives 3.6.
    for (const Case& c : {Case {5, 2.0}, Case {11, 2.0}, Case {20, 3.6}, Case {100, 18}}) {
        DegreeView ring({0, 0, 1.4 * c.ringSize, 1.4 * c.ringSize}, c.ringSize);
        ring.setStrokeColor({1, 0, 0, 1});
        test::RecordingPainter painter;
        ring.draw(painter);
        ASSERT_EQ(painter.ellipses.size(), 1u);
        EXPECT_DOUBLE_EQ(painter.ellipses[0].lineWidth, c.lineWidth) << c.ringSize;
        // The frame is 1.4 times the ring, which leaves 0.2 of its size on each side: for 20, x
        // runs from 4 to 24 in 28.
        EXPECT_NEAR(painter.ellipses[0].rect.minX(), 0.2 * c.ringSize, 1e-9);
        EXPECT_NEAR(painter.ellipses[0].rect.width(), c.ringSize, 1e-9);
        EXPECT_EQ(painter.ellipses[0].color, (Color {1, 0, 0, 1}));
        EXPECT_TRUE(painter.fills.empty());
    }
}

}  // namespace
}  // namespace vesk
