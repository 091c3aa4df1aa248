#include "SaverProgramTest.h"

#include "saver/settings/SettingsKeys.h"
#include "support/ChildProcess.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vesk {
namespace {

using SnapshotHostTest = test::SaverProgramTest;

TEST_F(SnapshotHostTest, WritesAPictureOfTheRequestedSize)
{
    const QImage picture = snapshot("640x360", "0");
    EXPECT_EQ(picture.size(), QSize(640, 360));
}

// The host view's fade has only just begun at 0.5 s: a bright background and a known
// temperature still show as (nearly) black.
TEST_F(SnapshotHostTest, HalfASecondAfterTheStartTheScreenIsStillBlack)
{
    cacheFreshTemperature(21.6);
    setText(key::bgColor, "#FF3399FF");
    setBool(key::burnInDrift, false);

    for (const bool preview : {false, true}) {
        const QImage picture = snapshot(preview ? "320x200" : "1280x720", "0.5", preview);
        ASSERT_FALSE(picture.isNull());
        EXPECT_LE(test::brightestChannel(picture), 16) << (preview ? "preview" : "full screen");
    }
}

TEST_F(SnapshotHostTest, AFileThatCannotBeWrittenEndsWithStatus1)
{
    const auto result = test::ChildProcess::run({saver, "--snapshot", "/proc/vesk/x.png", "--size", "64x64", "--at", "0"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("vesk-saver: cannot write /proc/vesk/x.png"), std::string::npos) << result.errors;
}

}  // namespace
}  // namespace vesk
