#include "platform/qt/render/QtFontBackend.h"
#include "platform/qt/render/QtPainter.h"

#include "support/BundledFonts.h"
#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <filesystem>
#include <string>
#include <vector>

namespace vesk {
namespace {

constexpr double glyphPixelSize = 120;
// Coverage levels that count as clearly ink and clearly background.
constexpr int fullCoverage = 250;
constexpr int noCoverage = 5;

struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<int> alpha;  // row by row, 0...255

    [[nodiscard]] int at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return alpha[static_cast<std::size_t>(y * width + x)];
    }
};

// The image cropped to the pixels that are at least half covered.
Coverage croppedCoverage(const QImage& image)
{
    const auto level = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (level(x, y) < 128)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    Coverage coverage;
    if (right < 0)
        return coverage;
    coverage.width = right - left + 1;
    coverage.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            coverage.alpha.push_back(level(x, y));
    }
    return coverage;
}

// The face's own rasterisation of one glyph (FreeType, non-zero filling).
Coverage referenceCoverage(const QRawFont& face, char16_t character)
{
    const quint32 glyph = face.glyphIndexesForString(QString(QChar(character))).value(0);
    return croppedCoverage(face.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing).convertToFormat(QImage::Format_ARGB32));
}

Coverage paintedCoverage(const QtFontBackend& fonts, const Font& font, char16_t character)
{
    const int side = static_cast<int>(glyphPixelSize * 2);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter qpainter(&image);
        qpainter.setRenderHint(QPainter::Antialiasing);
        QtPainter painter(qpainter, fonts, side);
        const std::string text = QString(QChar(character)).toStdString();
        painter.drawText(text, {glyphPixelSize / 2, glyphPixelSize / 2}, font, Color {1, 1, 1, 1});
    }
    return croppedCoverage(image);
}

// Pixels deep inside the ink (or the background) of one picture that the other leaves empty
// (or covers): a hole cut into an overlap, or ink where there should be a counter. Edges are
// left out, and the two crops may be one pixel apart: the best of the nine alignments counts.
int interiorMismatches(const Coverage& reference, const Coverage& painted)
{
    const auto interior = [&](int x, int y, bool ink) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int level = reference.at(x + dx, y + dy);
                if (ink ? level < fullCoverage : level > noCoverage)
                    return false;
            }
        }
        return true;
    };
    int best = reference.width * reference.height;
    for (int offsetY = -1; offsetY <= 1; ++offsetY) {
        for (int offsetX = -1; offsetX <= 1; ++offsetX) {
            int mismatches = 0;
            for (int y = 1; y + 1 < reference.height; ++y) {
                for (int x = 1; x + 1 < reference.width; ++x) {
                    const int level = painted.at(x + offsetX, y + offsetY);
                    if ((interior(x, y, true) && level < 128) || (interior(x, y, false) && level >= 128))
                        ++mismatches;
                }
            }
            best = std::min(best, mismatches);
        }
    }
    return best;
}

std::vector<std::filesystem::path> bundledFontFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(test::builtSaverResources() + "/Fonts")) {
        if (entry.path().extension() == ".ttf")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class QtGlyphFillTest : public testing::Test {
protected:
    test::UsesGuiApplication gui;
    QtFontBackend fonts;
};

// Every digit, and the letters of the clock's period label, of every bundled family: holes and
// notches where the face has them, ink where its contours overlap.
TEST_F(QtGlyphFillTest, GlyphsAreFilledAsTheFaceRasterisesThem)
{
    if (!test::bundledFontsWereBuilt())
        GTEST_SKIP() << test::noBundledFontsMessage;
    for (const auto& file : bundledFontFiles()) {
        const QString path = QString::fromStdString(file.string());
        const int id = QFontDatabase::addApplicationFont(path);
        ASSERT_GE(id, 0) << file;
        const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
        const QRawFont face(path, glyphPixelSize, QFont::PreferNoHinting);
        ASSERT_TRUE(face.isValid()) << file;
        const Font font {
            family.toStdString(), glyphPixelSize, face.weight() >= QFont::DemiBold ? FontWeight::Bold : FontWeight::Regular};
        for (const char16_t character : std::u16string(u"0123456789apm")) {
            if (!face.supportsCharacter(QChar(character)))
                continue;
            SCOPED_TRACE(file.filename().string() + " '" + QString(QChar(character)).toStdString() + "'");
            const Coverage reference = referenceCoverage(face, character);
            const Coverage painted = paintedCoverage(fonts, font, character);
            ASSERT_FALSE(reference.alpha.empty());
            EXPECT_NEAR(painted.width, reference.width, 2);
            EXPECT_NEAR(painted.height, reference.height, 2);
            EXPECT_LE(interiorMismatches(reference, painted), 2);
        }
    }
}

}  // namespace
}  // namespace vesk
