/*
 * Checks the font backend against fontconfig's own answer, against rough proportions of a glyph
 * and against bundled font files. The first test builds its own backend after changing the
 * application font. The fixture's tests share one backend for the whole process, so a font file
 * registered in one test stays registered for those that follow.
 */
#include "platform/qt/render/QtFontBackend.h"

#include "support/BundledFonts.h"
#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>

#include <array>
#include <cstdio>
#include <memory>

namespace vesk {
namespace {

// What fontconfig itself answers for a pattern.
std::string fontconfigFamily(const char* pattern)
{
    // The pattern stands between single quotes in a shell command, so it must not contain one
    // itself. Only the first family name of the match is printed.
    const std::string command = std::string("fc-match -f '%{family[0]}' '") + pattern + "'";
    // A unique_ptr does not call its deleter on null, so a failed popen skips both the loop and
    // pclose, and the result is an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 256> buffer {};
    std::string result;
    while (pipe && fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()))
        result += buffer.data();
    return result;
}

// First in this file: it needs a process whose interface font no backend has kept yet.
TEST(QtFontBackendInterfaceFont, BundledFacesNeverStandInForAMissingInterfaceFont)
{
    test::guiApplication();
    // A desktop's theme font that is not installed here; only its bold face is bundled.
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans"), 10));
    // QFontInfo reports the family that was really matched, while QFont::family() would just
    // repeat the name asked for.
    const QString resolvedBefore = QFontInfo(QGuiApplication::font()).family();
    ASSERT_NE(resolvedBefore, QStringLiteral("Noto Sans")) << "Noto Sans is installed: the fault cannot show";

    // Made only once the substitute family is noted: registering the bundled face could change how
    // the same font request resolves, and the checks below compare with the earlier answer.
    QtFontBackend backend;
    ASSERT_TRUE(backend.registerFontFile(test::builtSaverResources() + "/Fonts/noto-sans.ttf"));

    const QFontInfo interface(QGuiApplication::font());
    EXPECT_EQ(interface.family().toStdString(), resolvedBefore.toStdString());
    EXPECT_FALSE(interface.styleName().contains(QStringLiteral("Bold"))) << interface.styleName().toStdString();
    EXPECT_EQ(backend.systemFont(13, FontWeight::Regular).family, resolvedBefore.toStdString());
}

class QtFontBackendTest : public testing::Test {
protected:
    test::UsesGuiApplication gui;
    QtFontBackend& fonts()
    {
        // Built on the first call, from a test body, when the fixture's gui member already exists.
        static QtFontBackend backend;
        return backend;
    }

    Font monospace(double size) { return fonts().systemMonospacedBold(size); }

    // A failed ASSERT returns from this helper only; the calling test records the failure and
    // carries on.
    void registerBundledFont(const std::string& file)
    {
        ASSERT_TRUE(fonts().registerFontFile(test::builtSaverResources() + "/Fonts/" + file));
    }
};

TEST_F(QtFontBackendTest, SystemMonospacedBoldIsFontconfigsMonospace)
{
    const Font font = monospace(40);
    EXPECT_EQ(font.family, fontconfigFamily("monospace:bold"));
    EXPECT_EQ(font.weight, FontWeight::Bold);
    EXPECT_EQ(font.pixelSize, 40);
    EXPECT_TRUE(fonts().font(font.family, 40).has_value());
    EXPECT_EQ(fonts().boldMember(*fonts().font(font.family, 40))->weight, FontWeight::Bold);
}

TEST_F(QtFontBackendTest, SizesArePixelsAndMayBeFractional)
{
    // A monospaced digit advances about 0.6 em: 60 pixels at 100, where 100 points would give 80.
    const double advance = fonts().advanceSize(monospace(100), "8").width;
    EXPECT_GT(advance, 55);
    EXPECT_LT(advance, 65);
    // Half a pixel more has to widen the ink; a size cut down to whole pixels would give equal
    // widths.
    EXPECT_GT(fonts().inkBounds(monospace(100.5), "8").width(), fonts().inkBounds(monospace(100), "8").width());
    EXPECT_NEAR(fonts().advanceSize(monospace(100), "88").width, 2 * advance, 1e-6);
}

TEST_F(QtFontBackendTest, InkBoundsAreRelativeToTheOriginOnTheBaseline)
{
    const Font font = monospace(100);
    const Rect eight = fonts().inkBounds(font, "8");
    // y grows upwards from the baseline at 0. The margins leave room for the round digit to
    // overshoot the baseline and the cap height slightly.
    EXPECT_NEAR(eight.minY(), 0, 3);
    EXPECT_NEAR(eight.maxY(), fonts().capHeight(font), 4);
    EXPECT_GT(eight.minX(), 0);
    EXPECT_LT(eight.maxX(), fonts().advanceSize(font, "8").width);

    const Rect minus = fonts().inkBounds(font, "-");
    EXPECT_GT(minus.minY(), 10);
    EXPECT_LT(minus.height(), 20);

    const Rect comma = fonts().inkBounds(font, ",");
    EXPECT_LT(comma.minY(), 0);

    const Rect pair = fonts().inkBounds(font, "88");
    // The second digit starts one advance after the first, so the right edge of the ink moves by
    // exactly that advance.
    EXPECT_NEAR(pair.maxX() - eight.maxX(), fonts().advanceSize(font, "8").width, 1e-6);
    EXPECT_TRUE(fonts().inkBounds(font, " ").isEmpty());
}

TEST_F(QtFontBackendTest, LineMetrics)
{
    const Font font = monospace(100);
    // The descender is a signed distance, negative below the baseline.
    EXPECT_LT(fonts().descender(font), -10);
    EXPECT_GT(fonts().capHeight(font), 60);
    EXPECT_LT(fonts().capHeight(font), 80);
    EXPECT_GT(fonts().advanceSize(font, "8").height, 100);
}

TEST_F(QtFontBackendTest, GlyphPresenceOfOneUnit)
{
    EXPECT_TRUE(fonts().hasGlyph(monospace(24), u'8'));
    EXPECT_TRUE(fonts().hasGlyph(monospace(24), u':'));
    // U+E000 opens Unicode's private use area, where no standard character is assigned.
    EXPECT_FALSE(fonts().hasGlyph(monospace(24), u'\uE000'));
}

TEST_F(QtFontBackendTest, UnknownFamiliesAndFilesAreRefused)
{
    EXPECT_FALSE(fonts().font("No Such Family", 24).has_value());
    EXPECT_FALSE(fonts().registerFontFile("/nonexistent/font.ttf"));
}

TEST_F(QtFontBackendTest, RegisteredFamiliesAndTheirBoldMembers)
{
    if (!test::bundledFontsWereBuilt())
        GTEST_SKIP() << test::noBundledFontsMessage;
    registerBundledFont("audiowide.ttf");
    registerBundledFont("roboto.ttf");
    const auto audiowide = fonts().font("Audiowide", 24);
    ASSERT_TRUE(audiowide.has_value());
    EXPECT_FALSE(fonts().boldMember(*audiowide).has_value()) << "Audiowide comes in one weight only";
    const auto roboto = fonts().font("Roboto", 24);
    ASSERT_TRUE(roboto.has_value());
    EXPECT_EQ(fonts().boldMember(*roboto)->weight, FontWeight::Bold);
    EXPECT_TRUE(fonts().hasGlyph(*audiowide, u'-'));
}

// The degree ring is sized from the cap height: a face that states an implausible one (Courgette
// says 301 of 2048 units for an "H" 1555 high) gets the measured height of its "H".
TEST_F(QtFontBackendTest, CapHeightIsPlausibleInEveryFace)
{
    if (!test::bundledFontsWereBuilt())
        GTEST_SKIP() << test::noBundledFontsMessage;
    registerBundledFont("courgette.ttf");
    const auto courgette = fonts().font("Courgette", 200);
    ASSERT_TRUE(courgette.has_value());
    // Dividing by the digit's ink height makes the faces comparable. At 200 pixels, Courgette's
    // stated 301 of 2048 units would be about 29 pixels, while its measured 1555 are about 152, so
    // the stated value would fall far outside the 20 percent allowed.
    const auto capToDigit = [&](const Font& font) { return fonts().capHeight(font) / fonts().inkBounds(font, "8").height(); };
    EXPECT_NEAR(capToDigit(*courgette), capToDigit(monospace(200)), 0.2 * capToDigit(monospace(200)));
    EXPECT_NEAR(fonts().capHeight(*courgette), fonts().inkBounds(*courgette, "H").maxY(), 1e-9);
}

TEST_F(QtFontBackendTest, ComparesCaseInsensitively)
{
    EXPECT_EQ(fonts().compareCaseInsensitive("Roboto Mono", "roboto mono"), 0);
    // Both pairs would come out the other way round in plain character order, where capitals
    // precede small letters: 'L' is 76 and 'a' 97, 'Z' is 90 and 's' 115.
    EXPECT_LT(fonts().compareCaseInsensitive("audiowide", "Lobster"), 0);
    EXPECT_GT(fonts().compareCaseInsensitive("ZCOOL XiaoWei", "sniglet"), 0);
}

}  // namespace
}  // namespace vesk
