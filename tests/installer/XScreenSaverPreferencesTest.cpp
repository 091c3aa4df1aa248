/*
 * Checks the editor that adds the vesk saver to the text of an XScreenSaver preferences file and
 * selects it. The tests build an XScreenSaverPreferences from a string, mostly call selectVesk
 * with the saver's path, and compare programs(), value() and text() with what they expect. Other
 * settings and entries have to survive, selected has to be the zero-based place of the vesk entry
 * with mode set to one, and a second installation has to change nothing. Two parameterised suites
 * repeat such checks over damaged texts and over texts that are parsed afresh between two
 * installations.
 */
#include "installer/XScreenSaverPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace vesk {
namespace {

using Program = XScreenSaverPreferences::Program;

// The space in this path forces quoting, which is why the expected command below has the env form
// with single quotes; a path without such characters is written bare.
constexpr const char* saver = "/home/ann/Library/Screen Savers/vesk.saver/Contents/Linux/vesk-saver";
const std::string veskCommand = "env '/home/ann/Library/Screen Savers/vesk.saver/Contents/Linux/vesk-saver' -root";

// A file as XScreenSaver's settings program writes it, with a disabled entry, a visual, a
// named entry and a command wrapped over two lines.
const std::string writtenBySettings = "# XScreenSaver Preferences File\n"
                                      "# Written by xscreensaver-settings 6.06 for ann on Mon May  1 09:30:00 2024.\n"
                                      "\n"
                                      "timeout:\t0:10:00\n"
                                      "lock:\t\tFalse\n"
                                      "\n"
                                      "mode:\t\trandom\n"
                                      "selected:\t-1\n"
                                      "\n"
                                      "textMode:\turl\n"
                                      "\n"
                                      "programs:\t\t\t\t\t\t\t\t      \\\n"
                                      "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
                                      "  GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
                                      "-\t\t\t\txlyap -root -randomize\t\t\t    \\n\\\n"
                                      "  \"Qix (solid)\" \tqix -root -solid -segments 100 \\\n"
                                      "\t\t\t\t  -delay 10000\t\t\t    \\n\\\n"
                                      "\n"
                                      "\n"
                                      "pointerHysteresis:\t10\n";

// What programs() should return for writtenBySettings. A leading "-" gives enabled = false, "GL:"
// gives the visual and the quoted text gives the name. In the wrapped entry the backslash and line
// feed vanish but the next line's indentation stays, hence the tabs inside the qix command; blanks
// at the end of a command are dropped.
std::vector<Program> settingsPrograms()
{
    return {
        {true, "", "", "maze -root"},
        {true, "GL", "", "superquadrics -root"},
        {false, "", "", "xlyap -root -randomize"},
        {true, "", "Qix (solid)", "qix -root -solid -segments 100 \t\t\t\t  -delay 10000"},
    };
}

void expectPrograms(const std::vector<Program>& actual, const std::vector<Program>& expected)
{
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only this
    // helper, so the calling test still runs its remaining checks.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].enabled, expected[i].enabled) << "entry " << i;
        EXPECT_EQ(actual[i].visual, expected[i].visual) << "entry " << i;
        EXPECT_EQ(actual[i].name, expected[i].name) << "entry " << i;
        EXPECT_EQ(actual[i].command, expected[i].command) << "entry " << i;
    }
}

Program veskProgram()
{
    return {true, "", "vesk", veskCommand};
}

// Every line of `before` that is not a mode or selected line appears unchanged in `after`.
void expectOtherLinesKept(const std::string& before, const std::string& after)
{
    // `before` has to end in a line feed, as writtenBySettings does, because each round moves on
    // from the one it has just found.
    std::size_t start = 0;
    while (start < before.size()) {
        const std::size_t end = before.find('\n', start);
        const std::string line = before.substr(start, end - start);
        if (line.rfind("mode:", 0) != 0 && line.rfind("selected:", 0) != 0) {
            // This finds the line anywhere in `after`; its place and the number of copies are not
            // compared.
            EXPECT_NE(after.find(line + "\n"), std::string::npos) << "lost line: " << line;
        }
        start = end + 1;
    }
}

TEST(XScreenSaverPreferencesTest, ReadsTheProgramsListAsXScreenSaverDoes)
{
    const XScreenSaverPreferences preferences(writtenBySettings);

    expectPrograms(preferences.programs(), settingsPrograms());
    EXPECT_EQ(preferences.value("mode"), "random");
    // The different capital shows that setting names are matched without regard to case.
    EXPECT_EQ(preferences.value("Selected"), "-1");
    EXPECT_EQ(preferences.value("pointerHysteresis"), "10");
    EXPECT_EQ(preferences.value("missing"), std::nullopt);
}

TEST(XScreenSaverPreferencesTest, AddsTheSaverAfterTheOtherProgramsAndSelectsIt)
{
    XScreenSaverPreferences preferences(writtenBySettings);

    preferences.selectVesk(saver);

    auto expected = settingsPrograms();
    expected.push_back(veskProgram());
    expectPrograms(preferences.programs(), expected);
    EXPECT_EQ(preferences.value("mode"), "one");
    // The four entries hold places 0 to 3, the disabled xlyap included, so the new one is number
    // 4.
    EXPECT_EQ(preferences.value("selected"), "4");
    expectOtherLinesKept(writtenBySettings, preferences.text());
    // Both values change on their own lines, with the tabs before them kept and the two lines
    // still adjacent.
    EXPECT_NE(preferences.text().find("mode:\t\tone\nselected:\t4\n"), std::string::npos);
}

TEST(XScreenSaverPreferencesTest, ASecondInstallationChangesNothing)
{
    XScreenSaverPreferences preferences(writtenBySettings);
    preferences.selectVesk(saver);
    const std::string once = preferences.text();

    // The same object is used again here; the reinstallation suite further down parses the written
    // text afresh instead.
    preferences.selectVesk(saver);

    EXPECT_EQ(preferences.text(), once);
}

TEST(XScreenSaverPreferencesTest, AnEarlierEntryOfTheSaverIsReplacedWhereItStands)
{
    // Two entries run a vesk-saver from other paths: a disabled one at place 1 and another at
    // place 3. The first is replaced where it stands and enabled, the second is dropped, and so
    // qix moves to place 2. In the file the space in the old path is written as two backslashes
    // and a space, which reading turns into the shell's backslash and space; the entry must be
    // recognised through both layers.
    const std::string text
        = "mode:\t\trandom\n"
          "programs:\t\\\n"
          "\t\t\t\tmaze -root\t\\n\\\n"
          "-\t\"vesk\"\t\t/old/home/Library/Screen\\\\ Savers/vesk.saver/Contents/Linux/vesk-saver -root\t\\n\\\n"
          "\t\t\t\tqix -root\t\\n\\\n"
          "\t\"vesk again\"\t/other/vesk.saver/Contents/Linux/vesk-saver -root\t\\n\\\n"
          "\n";
    XScreenSaverPreferences preferences(text);

    preferences.selectVesk(saver);

    expectPrograms(preferences.programs(), {{true, "", "", "maze -root"}, veskProgram(), {true, "", "", "qix -root"}});
    EXPECT_EQ(preferences.value("selected"), "1");
    EXPECT_EQ(preferences.value("mode"), "one");
}

TEST(XScreenSaverPreferencesTest, AMissingFileBecomesOneThatRunsOnlyTheSaver)
{
    XScreenSaverPreferences preferences("");

    preferences.selectVesk(saver);

    expectPrograms(preferences.programs(), {veskProgram()});
    EXPECT_EQ(preferences.value("mode"), "one");
    EXPECT_EQ(preferences.value("selected"), "0");
}

TEST(XScreenSaverPreferencesTest, AFileWithoutProgramsKeepsItsSettingsAndGainsTheList)
{
    // The programs_note line must not be taken for the programs setting, and the last line has no
    // line feed, so one has to be added before anything new follows it.
    const std::string text = "# mine\nprograms_note: not the list\nlock:\tTrue";
    XScreenSaverPreferences preferences(text);

    preferences.selectVesk(saver);

    expectPrograms(preferences.programs(), {veskProgram()});
    EXPECT_EQ(preferences.value("lock"), "True");
    EXPECT_EQ(preferences.text().rfind("# mine\nprograms_note: not the list\nlock:\tTrue\n", 0), 0u);
}

TEST(XScreenSaverPreferencesTest, CommentsAndEmptyListsAreNoEntries)
{
    // The first line is a comment despite the name in it, and the second is a list with nothing in
    // it. The saver therefore becomes entry 0, and the comment stays at the top.
    XScreenSaverPreferences preferences("#programs: fake -root\nprograms:\n");

    EXPECT_TRUE(preferences.programs().empty());
    preferences.selectVesk(saver);

    expectPrograms(preferences.programs(), {veskProgram()});
    EXPECT_EQ(preferences.value("selected"), "0");
    EXPECT_EQ(preferences.text().rfind("#programs: fake -root\n", 0), 0u);
}

TEST(XScreenSaverPreferencesTest, QuotesAndBackslashesInThePathSurviveTheFileAndTheShell)
{
    XScreenSaverPreferences preferences("");

    preferences.selectVesk("/home/o'hara\\x/Library/Screen Savers/vesk.saver/Contents/Linux/vesk-saver");

    const auto programs = preferences.programs();
    ASSERT_EQ(programs.size(), 1u);
    // Within single quotes the shell takes a backslash literally, but a quote has to close the
    // string, appear escaped and open it again: o'hara becomes o'\''hara. The command is compared
    // after reading, so the file's own escaping of backslashes must have been undone exactly once.
    EXPECT_EQ(programs[0].command, "env '/home/o'\\''hara\\x/Library/Screen Savers/vesk.saver/Contents/Linux/vesk-saver' -root");
    EXPECT_TRUE(XScreenSaverPreferences::runsVesk(programs[0]));
}

TEST(XScreenSaverPreferencesTest, AnEntryRunsVeskWhenItsProgramIsTheSaver)
{
    // The program's file name decides, whatever its folder, its quoting or an env in front of it.
    // The name must match whole, so vesk-saver-old is refused, and an env with nothing after it or
    // an empty command names no program.
    const struct {
        const char* command;
        bool runsVesk;
    } rows[] = {
        {"/usr/bin/vesk-saver -root", true},
        {"/home/ann/.local/share/vesk/vesk-saver -root", true},
        {"env '/usr/bin/vesk-saver' -root", true},
        {"env '/home/ann/Library/Screen Savers/vesk.saver/Contents/Linux/vesk-saver' -root", true},
        {"env '/home/o'\\''hara/my saver/vesk-saver' --root", true},
        {"vesk-saver -root", true},
        {"maze -root", false},
        {"/usr/bin/vesk-saver-old -root", false},
        {"xterm -e top", false},
        {"env", false},
        {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(XScreenSaverPreferences::runsVesk({true, "", "", row.command}), row.runsVesk) << row.command;
}

TEST(XScreenSaverPreferencesTest, APlainPathIsTheFirstWordOfTheEntry)
{
    XScreenSaverPreferences preferences("");

    // Nothing in this path needs quoting, so the command starts with the path itself and not with
    // env.
    preferences.selectVesk("/usr/bin/vesk-saver");

    ASSERT_EQ(preferences.programs().size(), 1u);
    EXPECT_EQ(preferences.programs()[0].command, "/usr/bin/vesk-saver -root");
    EXPECT_EQ(preferences.programs()[0].name, "vesk");
}

// Expects bare line feeds as input; a break that is already "\r\n" would get a second carriage
// return.
std::string withCrLf(const std::string& text)
{
    std::string converted;
    for (const char c : text)
        converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return converted;
}

// Files that other programs, editors and damaged disks leave behind.
struct HostileFile {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores and wants no duplicates.
    const char* name;
    std::string text;
    // The entries to be read from text before the saver is added; empty where the text has no
    // list.
    std::vector<Program> programsBefore;
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the same one as
// HostileFile. Without it a failing case would be shown as raw bytes.
void PrintTo(const HostileFile& file, std::ostream* out)
{
    *out << file.name;
}

// What matters in these texts is how many backslashes stand before a break. An even number is made
// of escaped backslashes and the line ends there: after "pictures\\" the programs line is a line
// of its own. An odd number leaves one over that joins the next line: "/tmp\\\" reads as "/tmp\"
// followed by the indented "-depth 3". At the end of the text a single backslash joins nothing and
// is not part of the command. The last row uses writtenBySettings, which must therefore be defined
// earlier in this file.
const HostileFile hostileFiles[] = {
    {
        "ALastEntryEndingInABackslashWithoutALineBreak",
        "programs:\t\\\n\t\tmaze -root\t\\n\\\n\t\tqix -root\t\\",
        {{true, "", "", "maze -root"}, {true, "", "", "qix -root"}},
    },
    {
        "ACrLfFileWhoseLastEntryEndsInABackslashAndACarriageReturn",
        "programs:\t\\\r\n\t\tmaze -root\t\\n\\\r\n\t\tqix -root\t\\n\\\r",
        {{true, "", "", "maze -root"}, {true, "", "", "qix -root"}},
    },
    {
        "ALastEntryEndingInAnEscapedNewlineWithoutALineBreak",
        "programs:\t\\\n\t\tmaze -root\t\\n\\",
        {{true, "", "", "maze -root"}},
    },
    {
        "ALastSettingEndingInABackslashWithoutALineBreak",
        "lock:\tTrue\\",
        {},
    },
    {
        "AnEscapedBackslashEndsTheLine",
        "imageDirectory:\t/srv/pictures\\\\\nprograms:\tmaze -root\n",
        {{true, "", "", "maze -root"}},
    },
    {
        "AnEscapedBackslashBeforeAContinuation",
        "programs:\t\\\n\t\tmaze -root -dir /tmp\\\\\\\n\t\t\t-depth 3\t\\n\\\n\t\tqix -root\t\\n\\\n\n",
        {{true, "", "", "maze -root -dir /tmp\\\t\t\t-depth 3"}, {true, "", "", "qix -root"}},
    },
    {"CrLfLineBreaks", withCrLf(writtenBySettings), settingsPrograms()},
};

class XScreenSaverHostileFileTest : public ::testing::TestWithParam<HostileFile> {};

TEST_P(XScreenSaverHostileFileTest, IsReadAsXScreenSaverReadsIt)
{
    expectPrograms(XScreenSaverPreferences(GetParam().text).programs(), GetParam().programsBefore);
}

TEST_P(XScreenSaverHostileFileTest, GainsTheSaverAfterEveryEntryItHadAndSelectsIt)
{
    XScreenSaverPreferences preferences(GetParam().text);

    preferences.selectVesk(saver);

    auto expected = GetParam().programsBefore;
    expected.push_back(veskProgram());
    expectPrograms(preferences.programs(), expected);
    // The saver comes last, so its place is the size less one: 0 for the text without programs, 4
    // for the "\r\n" copy of the settings file.
    EXPECT_EQ(preferences.value("selected"), std::to_string(expected.size() - 1));
    EXPECT_EQ(preferences.value("mode"), "one");
}

TEST_P(XScreenSaverHostileFileTest, ASecondInstallationKeepsEveryEntry)
{
    XScreenSaverPreferences preferences(GetParam().text);
    preferences.selectVesk(saver);
    const std::string once = preferences.text();

    preferences.selectVesk(saver);

    EXPECT_EQ(preferences.text(), once);
    // The count guards against text that is stable but has lost an entry or holds the saver twice.
    EXPECT_EQ(preferences.programs().size(), GetParam().programsBefore.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(HostileFiles, XScreenSaverHostileFileTest, ::testing::ValuesIn(hostileFiles),
    [](const ::testing::TestParamInfo<HostileFile>& info) { return std::string(info.param.name); });

// Files that a second installation, reading what the first wrote, once changed again.
struct ReinstalledFile {
    const char* name;
    std::string text;
};

void PrintTo(const ReinstalledFile& file, std::ostream* out)
{
    *out << file.name;
}

// Neither text contains a real line feed, since "\\n" is a backslash and the letter n, so the
// first installation has to add the break before its own lines.
const ReinstalledFile reinstalledFiles[] = {
    // Dropping the second entry of the saver left an escaped carriage return last, which the
    // line feed after it made a line continuation; each installation added one more line feed.
    {"AnEscapedCarriageReturnBeforeADroppedLastEntry", "programs:/bin/vesk-saver\\n\\\r\\n/bin/vesk-saver"},
    // Before a "\r\n" break the same ending is no continuation and stays as it is.
    {"AnEscapedCarriageReturnBeforeACrLfAtTheEnd", "programs:\\\r\r"},
};

class XScreenSaverReinstalledFileTest : public ::testing::TestWithParam<ReinstalledFile> {};

TEST_P(XScreenSaverReinstalledFileTest, IsLeftByteForByteByASecondInstallation)
{
    // One path needs the quoted env form and the other is written bare, so both forms are read
    // back.
    for (const std::string path : {saver, "/home/ann/.local/share/vesk/vesk-saver"}) {
        XScreenSaverPreferences first(GetParam().text);
        first.selectVesk(path);
        // Parsing the written text anew shows any difference between what the first object held in
        // memory and what its text says.
        XScreenSaverPreferences second(first.text());

        second.selectVesk(path);

        EXPECT_EQ(second.text(), first.text()) << path;
        const auto programs = second.programs();
        // The first text starts with two entries of the saver, and exactly one may remain.
        EXPECT_EQ(std::count_if(programs.begin(), programs.end(), XScreenSaverPreferences::runsVesk), 1) << path;
        EXPECT_EQ(second.value("selected"), "0") << path;
    }
}

INSTANTIATE_TEST_SUITE_P(ReinstalledFiles, XScreenSaverReinstalledFileTest, ::testing::ValuesIn(reinstalledFiles),
    [](const ::testing::TestParamInfo<ReinstalledFile>& info) { return std::string(info.param.name); });

TEST(XScreenSaverPreferencesTest, AnEscapedBackslashAtTheEndOfALineStaysInItsValue)
{
    const XScreenSaverPreferences preferences("imageDirectory:\t/srv/pictures\\\\\nlock:\tTrue\n");

    // Two backslashes in the file are one in the value; were the second taken as a continuation,
    // the lock line would be swallowed.
    EXPECT_EQ(preferences.value("imageDirectory"), "/srv/pictures\\");
    EXPECT_EQ(preferences.value("lock"), "True");
}

TEST(XScreenSaverPreferencesTest, ALastLineThatContinuesIntoTheEndKeepsItsValue)
{
    XScreenSaverPreferences preferences("timeout:\t0:05:00\nlock:\tTrue\\");

    preferences.selectVesk(saver);

    // The line still ends in its backslash, so a single line feed after it would join the first
    // added line to this value. The added text has to keep lock at "True".
    EXPECT_EQ(preferences.value("lock"), "True");
    EXPECT_EQ(preferences.text().rfind("timeout:\t0:05:00\nlock:\tTrue\\", 0), 0u);
}

TEST(XScreenSaverPreferencesTest, AFileWithCrLfLineBreaksIsWrittenBackWithThemAndKeepsItsLines)
{
    const std::string crlf = withCrLf(writtenBySettings);
    XScreenSaverPreferences preferences(crlf);

    preferences.selectVesk(saver);

    const std::string& text = preferences.text();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            // The check for i > 0 comes first so that a line feed at the very start fails without
            // reading before the text.
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare line feed at " << i;
        }
    }
    EXPECT_NE(text.find("mode:\t\tone\r\nselected:\t4\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t\t\tmaze -root\t\t\t\t    \\n\\\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\npointerHysteresis:\t10\r\n"), std::string::npos);
}

// Each line keeps its own break, so that a line whose text ends in a carriage return is never
// read back with one fewer; the lines the editor adds take the break the file uses most.
TEST(XScreenSaverPreferencesTest, AFileThatMixesLineBreaksKeepsEachLinesOwn)
{
    // Four of the five breaks are "\r\n", so the added mode line gets that one, while the programs
    // line keeps its bare line feed.
    const std::string mixed = "lock:\tTrue\r\ntimeout:\t0:05:00\r\nprograms:\t\\\n\t\tmaze -root\t\\n\\\r\n\r\n";
    XScreenSaverPreferences preferences(mixed);

    EXPECT_EQ(preferences.programs().size(), 1u);
    preferences.selectVesk(saver);

    const std::string& text = preferences.text();
    EXPECT_EQ(text.rfind("lock:\tTrue\r\ntimeout:\t0:05:00\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("programs:\t\\\n\t\tmaze -root\t\\n\\\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("mode:\t\tone\r\n"), std::string::npos) << text;
    EXPECT_EQ(preferences.value("selected"), "1");
    EXPECT_EQ(preferences.programs().size(), 2u);
}

// A last line that ends in carriage returns but no line feed keeps them all through two
// installations.
TEST(XScreenSaverPreferencesTest, CarriageReturnsAtTheEndOfTheFileSurvive)
{
    // The length is given because the text holds zero bytes; without it the string would stop
    // after five of its 16 characters.
    XScreenSaverPreferences preferences(std::string("5\xff\r\r \0\r\rl\0out\r\r\r", 16));
    preferences.selectVesk(saver);
    const std::string installed = preferences.text();
    EXPECT_EQ(installed.rfind(std::string("5\xff\r\r \0\r\rl\0out\r\r\r", 16), 0), 0u);
    preferences.selectVesk(saver);
    EXPECT_EQ(preferences.text(), installed);
    EXPECT_EQ(preferences.value("selected"), "0");
}

}  // namespace
}  // namespace vesk
