/*
 * Covers the update check from comparing versions up to the notice in the options sheet. Plain
 * value tests pin the comparison, the reading of the manifest's "mac" member and the notice's
 * wording. The sheet tests then open a window through the harness, answer the pending manifest
 * request from a scripted client and look at the notice. The site address comes from
 * VESK_WEBSITE_URL, so these tests set it before they open the sheet.
 */
#include "OptionsSheetHarness.h"

#include "saver/options/UpdateCheck.h"
#include "saver/options/VersionComparison.h"
#include "support/ScopedEnvironment.h"

namespace vesk::test {
namespace {

struct VersionRow {
    // Becomes the test's name through the generator below, so it must be unique and hold nothing
    // but letters, digits and underscores.
    const char* name;
    const char* latest;
    const char* running;
    bool newer;
};

class VersionComparison : public testing::TestWithParam<VersionRow> {};

TEST_P(VersionComparison, ComparesFieldByFieldAsNumbers)
{
    EXPECT_EQ(isVersionNewerThan(GetParam().latest, GetParam().running), GetParam().newer);
}

// Fields are compared as numbers: "1.10" beats "1.2" because 10 > 2, though it sorts lower as
// text. A missing field counts as 0, so "1.2.0" equals "1.2", and so does a field with a letter,
// so "1.3b" equals "1.0". An empty field is dropped: "1..3" reads as 1.3 and beats 1.2, where
// 1.0.3 would not. A plus sign is accepted, so "1.+3" is 1.3.
INSTANTIATE_TEST_SUITE_P(Table, VersionComparison,
    testing::Values(VersionRow {"tenIsMoreThanTwo", "1.10", "1.2", true},
        VersionRow {"trailingZeroIsEqual", "1.2.0", "1.2", false}, VersionRow {"olderMajor", "1.9.9", "2.0", false},
        VersionRow {"extraField", "1.2.1", "1.2", true}, VersionRow {"missingRunningIsZero", "0.0.1", "0", true},
        VersionRow {"letterFieldIsZero", "1.3b", "1.0", false}, VersionRow {"letterFieldIsNotNewer", "1.0", "1.3b", false},
        VersionRow {"equal", "2.1", "2.1", false}, VersionRow {"emptyFieldsDropped", "1..3", "1.2", true},
        VersionRow {"signedField", "1.+3", "1.2", true}, VersionRow {"negativeField", "1.-1", "1.0", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateManifest, AVersionIsUpToThirtyTwoBytesOfPrintableAscii)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string mac;  // the member's JSON text
        std::optional<std::string> version;
    } rows[] = {
        {"plain", R"("2.0.1")", "2.0.1"},
        {"with a space and marks", R"("2.0 beta-1+build.7 (x!) ~")", "2.0 beta-1+build.7 (x!) ~"},
        {"exactly 32 bytes", R"("1.2.3.4.5.6.7.8.9.10.11.12.13.14")", "1.2.3.4.5.6.7.8.9.10.11.12.13.14"},
        {"33 bytes", R"("1.2.3.4.5.6.7.8.9.10.11.12.13.145")", std::nullopt},
        {"a page of text", "\"" + std::string(100'000, '9') + "\"", std::nullopt},
        {"empty", R"("")", std::nullopt},
        {"line break", R"("999.0\nget it now")", std::nullopt},
        {"carriage return", R"("999.0\r")", std::nullopt},
        {"tab", R"("999.0\t1")", std::nullopt},
        {"NUL", R"("999.0\u0000")", std::nullopt},
        {"DEL", R"("999.0\u007f")", std::nullopt},
        {"line separator", R"("999.0\u2028x")", std::nullopt},
        {"direction override", R"("\u202e0.999")", std::nullopt},
        {"a letter outside ASCII", R"("2.0 \u03b2")", std::nullopt},
        {"no text", "2.0", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The member text is spliced in unquoted, so a row brings its own quotes. The last row
        // yields {"mac":2.0}, valid JSON whose number is not taken for a version.
        EXPECT_EQ(UpdateCheck::latestVersion(R"({"mac":)" + row.mac + "}"), row.version);
    }
}

TEST(UpdateNotice, NamesTheVersionAndTheSiteHost)
{
    // The address carries port 8443, yet the notice shows the bare host.
    EXPECT_EQ(UpdateCheck::noticeText("2.0", "https://vesk.example:8443"), "vesk 2.0 is out — get it free at vesk.example");
    EXPECT_EQ(UpdateCheck::downloadPage("https://vesk.example"), "https://vesk.example/download.html");
}

struct ManifestRow {
    const char* name;
    HttpResult answer;
    // Absent when the notice must stay hidden.
    std::optional<std::string> notice;
};

class UpdateCheckAnswer : public OptionsSheetHarness, public testing::WithParamInterface<ManifestRow> {
protected:
    // Built after the harness base and before the test body, so the address is in place when
    // openSheet() runs.
    ScopedEnvironment website {"VESK_WEBSITE_URL", "https://vesk.example"};
};

TEST_P(UpdateCheckAnswer, RevealsTheNoticeOnlyForANewerMacVersion)
{
    FakeOptionsWindow& window = openSheet();
    const auto requests = fakes.http.requests();
    // Looked up by address, so the test does not depend on how many other requests the sheet sends
    // or in which order.
    const auto manifest = std::find_if(requests.begin(), requests.end(),
        [](const HttpRequest& request) { return request.url == "https://vesk.example/version.json"; });
    // Must stop the test here, as the lines below dereference the iterator.
    ASSERT_NE(manifest, requests.end());
    EXPECT_TRUE(manifest->headers.empty());
    EXPECT_DOUBLE_EQ(manifest->timeoutSeconds, 8);

    answerPending([&](const std::string& url) -> std::optional<HttpResult> {
        if (url == "https://vesk.example/version.json")
            return GetParam().answer;
        return std::nullopt;
    });
    // Hidden exactly when the row expects no text; the title is compared just for rows that expect
    // one.
    EXPECT_EQ(window.updateNotice->isHidden(), !GetParam().notice);
    if (GetParam().notice) {
        EXPECT_EQ(window.updateNotice->title(), *GetParam().notice);
    }
}

// The status is not looked at: a 500 with a readable manifest still reveals the notice. A missing
// "mac", a number in its place, a body that is not JSON and a failed transport all leave it hidden
// without an error.
INSTANTIATE_TEST_SUITE_P(Manifests, UpdateCheckAnswer,
    testing::Values(ManifestRow {"newerMac", ManualHttpClient::answer(200, R"({"mac":"999.0","windows":"1"})"),
                        "vesk 999.0 is out — get it free at vesk.example"},
        ManifestRow {"olderMac", ManualHttpClient::answer(200, R"({"mac":"0.0.0"})"), std::nullopt},
        ManifestRow {"noMac", ManualHttpClient::answer(200, R"({"linux":"999.0"})"), std::nullopt},
        ManifestRow {"macNoText", ManualHttpClient::answer(200, R"({"mac":999})"), std::nullopt},
        ManifestRow {"macWithALineBreak", ManualHttpClient::answer(200, R"({"mac":"999.0\nfree"})"), std::nullopt},
        ManifestRow {"notJson", ManualHttpClient::answer(200, "<html>999.0</html>"), std::nullopt},
        ManifestRow {"anErrorStatusStillCounts", ManualHttpClient::answer(500, R"({"mac":"999.0"})"),
            "vesk 999.0 is out — get it free at vesk.example"},
        ManifestRow {"silentServer", ManualHttpClient::transportError(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsSheetHarness, TheNoticeOpensTheDownloadPage)
{
    // The plain harness does not set the site address, so this test does, again before the sheet
    // opens.
    ScopedEnvironment website {"VESK_WEBSITE_URL", "https://vesk.example"};
    FakeOptionsWindow& window = openSheet();
    // No manifest answer is given here: the page opened follows from the site address and not from
    // the version found.
    window.updateNotice->click();
    EXPECT_EQ(windows.openedURLs, (std::vector<std::string> {"https://vesk.example/download.html"}));
}

}  // namespace
}  // namespace vesk::test
