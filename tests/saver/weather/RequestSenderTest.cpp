/*
 * Checks how the sender names itself to the services: the version read from a bundle's Info.plist,
 * and the user agent built from that version and the contact details.
 */
#include "platform/http/ServiceEndpoints.h"
#include "saver/weather/RequestSender.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

// Writes the entries into the plist as they are, so they must be valid key and value elements. A
// further call on the same folder replaces the plist. The stream is a temporary, closed at the end
// of its statement, so the file is complete before the Bundle is made.
Bundle bundleWithInfo(const test::TemporaryFolder& folder, const std::string& entries)
{
    const std::string path = folder.file("vesk.saver");
    std::filesystem::create_directories(path + "/Contents");
    std::ofstream(path + "/Contents/Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>)" << entries << "</dict></plist>\n";
    return Bundle(path);
}

TEST(RequestSenderTest, TheVersionComesFromTheBundleOrIsOne)
{
    const test::TemporaryFolder folder;
    EXPECT_EQ(RequestSender::versionOf(bundleWithInfo(folder, "<key>CFBundleShortVersionString</key><string>2.4</string>")), "2.4");
    EXPECT_EQ(RequestSender::versionOf(bundleWithInfo(folder, "<key>CFBundleIdentifier</key><string>app.vesk.vesk</string>")), "1");
    // An integer is not converted to text; it falls back to "1" like a missing key, a missing
    // bundle or none.
    EXPECT_EQ(RequestSender::versionOf(bundleWithInfo(folder, "<key>CFBundleShortVersionString</key><integer>2</integer>")), "1");
    EXPECT_EQ(RequestSender::versionOf(Bundle(folder.file("missing.saver"))), "1");
    EXPECT_EQ(RequestSender::versionOf(std::nullopt), "1");
}

TEST(RequestSenderTest, TheUserAgentNamesProductVersionAndContact)
{
    EXPECT_EQ(RequestSender::version(), "1");
    EXPECT_EQ(RequestSender::userAgent(),
        "vesk-screensaver/1 (" + ServiceEndpoints::contactURL() + "; " + ServiceEndpoints::supportEmail() + ")");
}

}  // namespace
}  // namespace vesk
