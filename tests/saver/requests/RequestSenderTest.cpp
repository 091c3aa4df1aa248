/*
 * Checks which version the saver names in its requests and the user agent built from it. Most
 * cases write a small Info.plist into a temporary folder and hand the resulting bundle to the
 * version lookup. The others compare the running test program, which is in no bundle, with the
 * plist of the built saver bundle.
 */
#include "platform/http/ServiceEndpoints.h"
#include "saver/requests/RequestSender.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

Bundle bundleWithInfo(const test::TemporaryFolder& folder, const std::string& entries)
{
    // The stream creates no missing folders, so Contents has to exist first. The stream is a
    // temporary, so the plist is flushed and closed before Bundle gets the path.
    const std::string path = folder.file("vesk.saver");
    std::filesystem::create_directories(path + "/Contents");
    std::ofstream(path + "/Contents/Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>)" << entries << "</dict></plist>\n";
    return Bundle(path);
}

// What the build wrote into the saver bundle's Info.plist.
std::string savedBundleVersion()
{
    return Bundle(VESK_SAVER_BUNDLE).infoString("CFBundleShortVersionString").value_or("none");
}

TEST(RequestSenderTest, TheVersionComesFromTheBundleOrIsOne)
{
    const test::TemporaryFolder folder;
    EXPECT_EQ(
        RequestSender::versionOf(bundleWithInfo(folder, "<key>CFBundleShortVersionString</key><string>2.4</string>")), "2.4");
    EXPECT_EQ(
        RequestSender::versionOf(bundleWithInfo(folder, "<key>CFBundleIdentifier</key><string>app.vesk.vesk</string>")), "1");
    // A version stored as an integer does not count as a version text, so the answer is "1" and
    // not "2".
    EXPECT_EQ(RequestSender::versionOf(bundleWithInfo(folder, "<key>CFBundleShortVersionString</key><integer>2</integer>")), "1");
    EXPECT_EQ(RequestSender::versionOf(Bundle(folder.file("missing.saver"))), "1");
}

// The test program runs outside a bundle, as `vesk` does: it names the saver's own version.
TEST(RequestSenderTest, OutsideABundleTheVersionIsTheOneTheBundlesCarry)
{
    ASSERT_FALSE(Bundle::ofRunningExecutable());
    // "none" is the fallback of savedBundleVersion; stopping here keeps a plist without a version
    // from serving as the expected value.
    ASSERT_NE(savedBundleVersion(), "none");
    EXPECT_EQ(RequestSender::versionOf(std::nullopt), savedBundleVersion());
    EXPECT_EQ(RequestSender::version(), savedBundleVersion());
}

TEST(RequestSenderTest, TheUserAgentNamesProductVersionAndContact)
{
    EXPECT_EQ(RequestSender::userAgent(),
        "vesk-screensaver/" + savedBundleVersion() + " (" + ServiceEndpoints::contactURL() + "; "
            + ServiceEndpoints::supportEmail() + ")");
}

}  // namespace
}  // namespace vesk
