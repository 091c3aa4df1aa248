// vesk-saver --options as a program: the window pictured off-screen.
#include "SaverProgramTest.h"

#include "saver/settings/SettingsKeys.h"
#include "support/ChildProcess.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vesk {
namespace {

class OptionsProgramTest : public test::SaverProgramTest {
protected:
    [[nodiscard]] QImage optionsSnapshot() const
    {
        const std::string file = sandbox.folder().file("options.png");
        const auto result = test::ChildProcess::run({saver, "--options", "--snapshot", file, "--at", "0.5"});
        EXPECT_EQ(result.status, 0) << result.errors;
        return QImage(QString::fromStdString(file));
    }
};

// Rows of the picture (top-down) that hold light text on the dark background.
int rowsWithText(const QImage& picture, int firstRow, int lastRow)
{
    int rows = 0;
    for (int y = firstRow; y <= lastRow; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) > 120) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

TEST_F(OptionsProgramTest, TheSnapshotIsTheDarkWindow460WideWithItsContentDownToTheFooter)
{
    const QImage picture = optionsSnapshot();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 460 * picture.devicePixelRatio());
    EXPECT_GT(picture.height(), 600);
    EXPECT_LE(picture.height(), 820 * picture.devicePixelRatio());
    EXPECT_GT(test::pixelsNear(picture, qRgb(26, 26, 26), 3), picture.width() * picture.height() / 2);
    // Text in the top tenth (the title) and in the band just above the button bar (the footer).
    EXPECT_GT(rowsWithText(picture, 0, picture.height() / 10), 10);
    EXPECT_GT(rowsWithText(picture, picture.height() * 85 / 100, picture.height() * 92 / 100), 4);
}

TEST_F(OptionsProgramTest, TheSnapshotMakesNoPlaceOffer)
{
    ASSERT_FALSE(optionsSnapshot().isNull());
    EXPECT_FALSE(settings()->hasObject(key::locationSetupAsked));
}

TEST_F(OptionsProgramTest, AFileThatCannotBeWrittenEndsWithStatus1)
{
    const auto result = test::ChildProcess::run({saver, "--options", "--snapshot", "/proc/vesk/options.png", "--at", "0"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("cannot write /proc/vesk/options.png"), std::string::npos) << result.errors;
}

}  // namespace
}  // namespace vesk
