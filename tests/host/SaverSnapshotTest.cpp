// What the running saver shows, as vesk-saver --snapshot draws it with the real renderer and
// fonts, checked by where its ink lies. No web service answers.
#include "SaverProgramTest.h"

#include "saver/settings/SettingsKeys.h"
#include "support/ScopedEnvironment.h"
#include "support/ArchivedColor.h"
#include "support/HostilePlists.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <functional>
#include <vector>

namespace vesk {
namespace {

struct Span {
    int first;  // inclusive
    int last;   // inclusive
    [[nodiscard]] int length() const { return last - first + 1; }
};

// The pixels of a picture that stand out from its background by more than `threshold` in some
// channel and are no brighter than `brightest` in any.
class Ink {
public:
    Ink(const QImage& picture, QRgb background, int threshold, int brightest = 255)
        : m_width(picture.width())
        , m_height(picture.height())
        , m_ink(std::size_t(m_width) * m_height)
    {
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                const QRgb pixel = picture.pixel(x, y);
                const int difference = std::max({std::abs(qRed(pixel) - qRed(background)),
                    std::abs(qGreen(pixel) - qGreen(background)), std::abs(qBlue(pixel) - qBlue(background))});
                const int channel = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
                m_ink[std::size_t(y) * m_width + x] = difference > threshold && channel <= brightest;
            }
        }
    }

    [[nodiscard]] bool at(int x, int y) const { return m_ink[std::size_t(y) * m_width + x]; }

    // The runs of columns that hold ink between these rows (top-down picture rows).
    [[nodiscard]] std::vector<Span> columnRuns(Span rows) const
    {
        return runs(m_width, [&](int x) {
            for (int y = rows.first; y <= rows.last; ++y) {
                if (at(x, y))
                    return true;
            }
            return false;
        });
    }
    [[nodiscard]] std::vector<Span> columnRuns() const { return columnRuns({0, m_height - 1}); }

    // The runs of rows that hold ink within these columns.
    [[nodiscard]] std::vector<Span> rowRuns(Span columns) const
    {
        return runs(m_height, [&](int y) { return inkColumns(columns, y) > 0; });
    }

    // How many of these columns hold ink in row y.
    [[nodiscard]] int inkColumns(Span columns, int y) const
    {
        int count = 0;
        for (int x = columns.first; x <= columns.last; ++x)
            count += at(x, y) ? 1 : 0;
        return count;
    }

    // The share of mismatching pixels between the ink of two column spans of equal width.
    [[nodiscard]] double mismatch(Span a, Span b) const
    {
        int differing = 0;
        for (int y = 0; y < m_height; ++y) {
            for (int dx = 0; dx < a.length(); ++dx)
                differing += at(a.first + dx, y) != at(b.first + dx, y) ? 1 : 0;
        }
        return double(differing) / (double(a.length()) * m_height);
    }

private:
    template<typename HasInk>
    static std::vector<Span> runs(int count, HasInk hasInk)
    {
        std::vector<Span> found;
        for (int i = 0; i < count; ++i) {
            if (!hasInk(i))
                continue;
            if (!found.empty() && found.back().last == i - 1)
                found.back().last = i;
            else
                found.push_back({i, i});
        }
        return found;
    }

    int m_width;
    int m_height;
    std::vector<bool> m_ink;
};

class SaverSnapshotTest : public test::SaverProgramTest {
protected:
    SaverSnapshotTest() { setBool(key::burnInDrift, false); }
};

// The share of a digit's width that its ink covers a few rows inside its top or bottom edge.
double inkWidthNear(const Ink& ink, Span digit, Span rows, bool top)
{
    const int y = top ? rows.first + 3 : rows.last - 3;
    return double(ink.inkColumns(digit, y)) / digit.length();
}

struct LocaleClockRow {
    const char* name;
    const char* lang;
    std::size_t glyphGroups;
};

class ClockInTheLocale : public SaverSnapshotTest, public testing::WithParamInterface<LocaleClockRow> {};

// At 21:13 with no clock stored: "21:13" is five glyph groups, "9:13" with its "pm" six.
TEST_P(ClockInTheLocale, ReadsTheLocalesHourCycleWhileNoneIsStored)
{
    const std::string fakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    if (!std::filesystem::exists(fakeTime))
        GTEST_SKIP() << "needs libfaketime (scripts/setup installs faketime)";
    const test::ScopedEnvironment preload("LD_PRELOAD", fakeTime);
    // In the sanitizer build the preloaded library comes before AddressSanitizer's runtime.
    const test::ScopedEnvironment sanitizer("ASAN_OPTIONS", "verify_asan_link_order=0");
    const test::ScopedEnvironment at("FAKETIME", "@2026-12-25 21:13:00");
    const test::ScopedEnvironment zone("TZ", "UTC");
    const test::ScopedEnvironment lang("LANG", GetParam().lang);
    const test::ScopedEnvironment all("LC_ALL", std::nullopt);
    const test::ScopedEnvironment time("LC_TIME", std::nullopt);
    setText(key::displayMode, "clock");
    setText(key::bgColor, "#FF203060");

    const QImage picture = snapshot("1280x720", "2");

    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(Ink(picture, qRgb(0x20, 0x30, 0x60), 96).columnRuns().size(), GetParam().glyphGroups);
}

INSTANTIATE_TEST_SUITE_P(Locales, ClockInTheLocale,
    testing::Values(
        LocaleClockRow {"german", "de_DE.UTF-8", 5}, LocaleClockRow {"american", "en_US.UTF-8", 6}, LocaleClockRow {"c", "C", 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverSnapshotTest, AFreshCachedTemperatureShowsItsDigitsAndRingOnTheBackground)
{
    cacheFreshTemperature(21.6);
    setText(key::bgColor, "#FF203060");
    const QImage picture = snapshot("1280x720", "3");
    ASSERT_FALSE(picture.isNull());
    const QRgb background = qRgb(0x20, 0x30, 0x60);
    EXPECT_GT(test::pixelsNear(picture, background), picture.width() * picture.height() * 6 / 10);

    const Ink ink(picture, background, 96);
    const auto groups = ink.columnRuns();
    ASSERT_EQ(groups.size(), 3u) << "two digits and the ring";
    const Span first = groups[0];
    const Span second = groups[1];
    const Span ring = groups[2];

    // Two equal digits, "2": the same ink, standing on a flat base.
    ASSERT_NEAR(first.length(), second.length(), 1);
    const Span equalWidth {second.first, second.first + first.length() - 1};
    EXPECT_LT(ink.mismatch(first, equalWidth), 0.01);
    const Span digitRows = ink.rowRuns(first).front();
    EXPECT_GT(inkWidthNear(ink, first, digitRows, false), 0.8);
    EXPECT_GT(digitRows.length(), picture.height() / 2);

    // The ring: small, at the top right of the last digit.
    const Span ringRows = ink.rowRuns(ring).front();
    EXPECT_LT(ring.length(), first.length() / 3);
    EXPECT_LE(ringRows.first, digitRows.first);
    EXPECT_LT(ringRows.last, digitRows.first + digitRows.length() / 3);
}

struct HostileColour {
    const char* name;
    std::function<Data()> archive;
};

class HostileColourSnapshotTest : public SaverSnapshotTest, public testing::WithParamInterface<HostileColour> {};

// Colours stored by an older version as archives that once crashed or misled the saver.
TEST_P(HostileColourSnapshotTest, DrawsWithTheDefaultColoursAndKeepsTheStoredData)
{
    cacheFreshTemperature(21.6);
    const Data archive = GetParam().archive();
    {
        auto suite = settings();
        ASSERT_TRUE(suite->setData(key::bgColor, archive));
        ASSERT_TRUE(suite->setData(key::fontColor, archive));
        suite->synchronize();
    }

    const QImage picture = snapshot("640x360", "3");

    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(test::pixelsNear(picture, qRgb(0, 0, 0)), picture.width() * picture.height() * 6 / 10);
    EXPECT_GT(test::pixelsNear(picture, qRgb(255, 255, 255)), picture.width() * picture.height() / 50);
    EXPECT_EQ(settings()->object(key::fontColor), SettingsValue(archive));
}

INSTANTIATE_TEST_SUITE_P(Archives, HostileColourSnapshotTest,
    testing::Values(HostileColour {"TextHoldingNul", test::HostilePlists::nulTextArchive},
        HostileColour {"NotANumber", [] { return test::archivedColor("NSRGB", "nan 0 0", 1); }},
        HostileColour {"Infinite", [] { return test::archivedColor("NSRGB", "inf inf inf 1", 1); }},
        HostileColour {"SharedReferencesExpandingToBillions", [] { return test::HostilePlists::sharedReferenceBomb(26); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverSnapshotTest, WithNothingKnownTheClockShowsWithTheHintToSetACity)
{
    const QImage withoutPlace = snapshot("1280x720", "12");
    ASSERT_FALSE(withoutPlace.isNull());
    const QRgb black = qRgb(0, 0, 0);

    // The clock: full-bright cells, one of them the colon's two dots.
    const Ink digits(withoutPlace, black, 200);
    const auto cells = digits.columnRuns({0, withoutPlace.height() * 8 / 10});
    ASSERT_GE(cells.size(), 4u);
    EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [&](Span cell) { return digits.rowRuns(cell).size() == 2; }))
        << "no colon";

    // The hint: one centred line at half strength near the bottom.
    const Span hintRows {withoutPlace.height() * 8 / 10, withoutPlace.height() - 1};
    const Ink hint(withoutPlace, black, 40, 140);
    const auto words = hint.columnRuns(hintRows);
    ASSERT_FALSE(words.empty());
    const Span line {words.front().first, words.back().last};
    EXPECT_NEAR((line.first + line.last) / 2.0, withoutPlace.width() / 2.0, 3);
    const Ink bright(withoutPlace, black, 150);
    EXPECT_TRUE(bright.columnRuns(hintRows).empty()) << "the hint is drawn at half strength";

    // With a manual place the other, shorter text shows: the first one asked for a city.
    auto suite = settings();
    ASSERT_TRUE(suite->set(key::manualLatitude, SettingsValue(59.91)));
    ASSERT_TRUE(suite->set(key::manualLongitude, SettingsValue(10.75)));
    suite->synchronize();
    const QImage withPlace = snapshot("1280x720", "12");
    const auto otherWords = Ink(withPlace, black, 40, 140).columnRuns(hintRows);
    ASSERT_FALSE(otherWords.empty());
    const Span otherLine {otherWords.front().first, otherWords.back().last};
    EXPECT_GT(line.length(), otherLine.length() * 11 / 10);
}

struct SmallWindow {
    const char* name;
    const char* size;
    std::size_t lines;
};

class SmallWindowSnapshotTest : public SaverSnapshotTest, public testing::WithParamInterface<SmallWindow> {};

// The hint that asks for a city is too long for these windows at the size it asks for: it
// shrinks, in the smaller one down to two lines, and keeps inside the middle 90 % of the window.
TEST_P(SmallWindowSnapshotTest, TheHintKeepsInsideTheWindow)
{
    const QImage picture = snapshot(GetParam().size, "12");
    ASSERT_FALSE(picture.isNull());

    // Below the clock's cells, which end above 70 % of the height.
    const Span hintRows {picture.height() * 7 / 10, picture.height() - 1};
    const Ink hint(picture, qRgb(0, 0, 0), 40, 140);
    const auto words = hint.columnRuns(hintRows);
    ASSERT_GE(words.size(), 5u) << "the words of the hint";
    const Span line {words.front().first, words.back().last};
    EXPECT_GE(line.first, picture.width() * 5 / 100 - 1);
    EXPECT_LE(line.last, picture.width() * 95 / 100);
    EXPECT_NEAR((line.first + line.last) / 2.0, picture.width() / 2.0, 3);

    auto lines = hint.rowRuns(line);
    std::erase_if(lines, [&](Span rows) { return rows.first < hintRows.first; });
    EXPECT_EQ(lines.size(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallWindowSnapshotTest,
    testing::Values(SmallWindow {"previewSized", "320x200", 1}, SmallWindow {"smaller", "200x150", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverSnapshotTest, ThePreviewShowsSeventyTwoAtOnceInFahrenheit)
{
    setBool(key::autoUnit, false);
    setBool(key::useFahrenheit, true);
    const QImage picture = snapshot("320x200", "2", true);
    ASSERT_FALSE(picture.isNull());
    const Ink ink(picture, qRgb(0, 0, 0), 96);
    const auto groups = ink.columnRuns();
    ASSERT_EQ(groups.size(), 3u) << "two digits and the ring";

    // "7": a flat top over a narrow foot; "2": a flat base.
    const Span seven = groups[0];
    const Span sevenRows = ink.rowRuns(seven).front();
    EXPECT_GT(inkWidthNear(ink, seven, sevenRows, true), 0.8);
    EXPECT_LT(inkWidthNear(ink, seven, sevenRows, false), 0.45);
    const Span two = groups[1];
    EXPECT_GT(inkWidthNear(ink, two, ink.rowRuns(two).front(), false), 0.8);
    EXPECT_LT(groups[2].length(), seven.length() / 3);
}

}  // namespace
}  // namespace vesk
