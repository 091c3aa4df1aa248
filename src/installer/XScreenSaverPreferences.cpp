#include "installer/XScreenSaverPreferences.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <utility>

namespace vesk {

namespace {

// One logical line: physical lines joined by a trailing backslash, each with its own line
// break, and the break that ends it ("\n", "\r\n", or none at the end of the file).
struct Record {
    std::string raw;
    std::string lineBreak = "\n";
};

// A record's text as XScreenSaver reads it (continuations removed, escapes resolved), with the
// span of raw text each character came from.
struct DecodedText {
    std::string text;
    std::vector<std::size_t> rawBegin;
    std::vector<std::size_t> rawEnd;
};

// One entry of the programs value: its raw span and its decoded text.
struct Piece {
    std::size_t rawBegin = 0;
    std::size_t rawEnd = 0;
    std::string text;
};

struct Edit {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string replacement;
};

constexpr const char* veskBundleExecutable = "vesk.saver/Contents/Linux/vesk-saver";
constexpr std::string_view veskSaver = "vesk-saver";

// The line break the file uses most, for the lines the editor adds; every line it keeps keeps
// its own.
std::string dominantLineBreak(const std::string& text)
{
    std::size_t crlf = 0;
    std::size_t lf = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            ++(i > 0 && text[i - 1] == '\r' ? crlf : lf);
    }
    return crlf > lf ? "\r\n" : "\n";
}

// The line without the carriage return of a "\r\n" break.
std::string_view lineContent(std::string_view line)
{
    return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

// A backslash escapes the one after it, so only an odd run at the end continues the line.
bool endsInContinuation(std::string_view physicalLine)
{
    const std::string_view line = lineContent(physicalLine);
    const auto last = line.find_last_not_of('\\');
    const std::size_t run = last == std::string::npos ? line.size() : line.size() - last - 1;
    return run % 2 == 1;
}

// An escaped carriage return: followed by a line feed, it reads as a line continuation.
bool endsInEscapedCarriageReturn(std::string_view text)
{
    return text.ends_with('\r') && endsInContinuation(text);
}

std::vector<Record> splitRecords(const std::string& text)
{
    std::vector<Record> records;
    std::string current;
    bool open = false;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t newline = text.find('\n', start);
        const bool hasNewline = newline != std::string::npos;
        const std::string line = text.substr(start, hasNewline ? newline - start : std::string::npos);
        current += line;
        open = true;
        start = hasNewline ? newline + 1 : text.size();
        if (hasNewline && endsInContinuation(line)) {
            current += '\n';
            continue;
        }
        if (hasNewline && line.ends_with('\r')) {
            current.pop_back();
            records.push_back({current, "\r\n"});
        } else {
            records.push_back({current, hasNewline ? "\n" : ""});
        }
        current.clear();
        open = false;
    }
    if (open)
        records.push_back({current, ""});
    return records;
}

// Gives the last record its line break, so that nothing added after it joins it. A last line
// that continues into the end of the file continues into an empty line instead, which reads
// the same.
void completeLastRecord(std::vector<Record>& records, const std::string& lineBreak)
{
    if (records.empty() || !records.back().lineBreak.empty())
        return;
    // A carriage return already there is the first half of its line's break: adding a whole
    // break after it would leave the line ending in a carriage return, no longer continued.
    std::string& raw = records.back().raw;
    if (endsInContinuation(raw))
        raw += raw.ends_with('\r') ? "\n" : lineBreak;
    records.back().lineBreak = lineBreak;
}

std::string joinRecords(const std::vector<Record>& records)
{
    std::string text;
    for (const auto& record : records)
        text += record.raw + record.lineBreak;
    return text;
}

DecodedText decode(const std::string& raw, std::size_t begin, std::size_t end)
{
    struct JoinedChar {
        char c;
        std::size_t raw;
    };
    std::vector<JoinedChar> joined;
    for (std::size_t i = begin; i < end; ++i) {
        if (raw[i] == '\n') {
            if (!joined.empty() && joined.back().c == '\r')
                joined.pop_back();
            if (!joined.empty() && joined.back().c == '\\')
                joined.pop_back();
            continue;
        }
        joined.push_back({raw[i], i});
    }
    DecodedText decoded;
    const auto add = [&](char c, std::size_t from, std::size_t to) {
        decoded.text += c;
        decoded.rawBegin.push_back(from);
        decoded.rawEnd.push_back(to);
    };
    for (std::size_t j = 0; j < joined.size(); ++j) {
        if (joined[j].c != '\\') {
            add(joined[j].c, joined[j].raw, joined[j].raw + 1);
            continue;
        }
        if (j + 1 == joined.size())
            break;
        const char escaped = joined[j + 1].c;
        add(escaped == 'n'       ? '\n'
                : escaped == 'r' ? '\r'
                : escaped == 't' ? '\t'
                                 : escaped,
            joined[j].raw, joined[j + 1].raw + 1);
        ++j;
    }
    return decoded;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string stripped(const std::string& text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

// Where the value of a "key: value" record starts in its raw text, if the record has that key.
std::optional<std::size_t> valueStart(const Record& record, const std::string& key)
{
    const auto decoded = decode(record.raw, 0, record.raw.size());
    const auto first = decoded.text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || std::string("#!;").find(decoded.text[first]) != std::string::npos)
        return std::nullopt;
    const auto colon = decoded.text.find(':', first);
    if (colon == std::string::npos)
        return std::nullopt;
    const auto name = stripped(decoded.text.substr(first, colon - first));
    if (strcasecmp(name.c_str(), key.c_str()) != 0)
        return std::nullopt;
    return decoded.rawEnd[colon];
}

std::optional<std::size_t> lastRecordWithKey(const std::vector<Record>& records, const std::string& key)
{
    for (std::size_t i = records.size(); i-- > 0;) {
        if (valueStart(records[i], key))
            return i;
    }
    return std::nullopt;
}

std::vector<Piece> splitPieces(const std::string& raw, std::size_t begin)
{
    const auto decoded = decode(raw, begin, raw.size());
    std::vector<Piece> pieces;
    Piece current;
    current.rawBegin = begin;
    for (std::size_t k = 0; k < decoded.text.size(); ++k) {
        if (decoded.text[k] != '\n') {
            current.text += decoded.text[k];
            continue;
        }
        current.rawEnd = decoded.rawBegin[k];
        pieces.push_back(current);
        current = Piece();
        current.rawBegin = decoded.rawEnd[k];
    }
    current.rawEnd = raw.size();
    pieces.push_back(current);
    return pieces;
}

std::optional<XScreenSaverPreferences::Program> parseProgram(const std::string& text)
{
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos)
        return std::nullopt;
    const auto skipSpace = [&] {
        while (i < text.size() && isSpace(text[i]))
            ++i;
    };
    XScreenSaverPreferences::Program program;
    if (text[i] == '-') {
        program.enabled = false;
        ++i;
        skipSpace();
    }
    std::size_t j = i;
    while (j < text.size() && text[j] != ':' && text[j] != '"' && !isSpace(text[j]))
        ++j;
    if (j < text.size() && text[j] == ':') {
        program.visual = text.substr(i, j - i);
        i = j + 1;
        skipSpace();
    }
    if (i < text.size() && text[i] == '"') {
        const std::size_t close = text.find('"', i + 1);
        const std::size_t nameEnd = close == std::string::npos ? text.size() : close;
        program.name = text.substr(i + 1, nameEnd - i - 1);
        i = close == std::string::npos ? text.size() : close + 1;
        skipSpace();
    }
    std::string command = text.substr(std::min(i, text.size()));
    while (!command.empty() && isSpace(command.back()))
        command.pop_back();
    program.command = command;
    return program;
}

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Backslashes are escapes in the file; a literal one is written twice.
std::string escapedForFile(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

// The daemon starts a program only when the first word of its command names a file or a name
// on PATH, and its settings find a hack's description by that word's file name: a path made of
// these characters alone is that word as it stands. Any other is handed to env, quoted.
bool isPlainWord(const std::string& path)
{
    return !path.empty() && std::all_of(path.begin(), path.end(), [](unsigned char c) {
        return std::isalnum(c) || std::strchr("/._+,:@%-", c) != nullptr;
    });
}

std::string veskEntry(const std::string& saverExecutable)
{
    const std::string program = isPlainWord(saverExecutable) ? saverExecutable : "env " + shellQuoted(saverExecutable);
    return escapedForFile("\"vesk\"  " + program + " -root");
}

// The words of a command as the shell splits them, single quotes and escaping backslashes
// taken off; enough to find the program of an entry.
std::vector<std::string> commandWords(const std::string& command)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == '\'') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && c == '\\' && i + 1 < command.size()) {
            word += command[++i];
            inWord = true;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (inWord)
                words.push_back(std::exchange(word, {}));
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// The program an entry runs: its first word, or the one after env.
std::string programOf(const std::string& command)
{
    const auto words = commandWords(command);
    if (words.empty())
        return {};
    return words.front() == "env" && words.size() > 1 ? words[1] : words.front();
}

// How long the line continuation ("\\\n" or "\\\r\n") is that raw[begin, end) ends in; 0 for
// none (a record's inner line breaks all are continuations).
std::size_t lineContinuationAtEnd(const std::string& raw, std::size_t begin, std::size_t end)
{
    if (end < begin + 2 || raw[end - 1] != '\n')
        return 0;
    if (raw[end - 2] == '\\')
        return 2;
    return end >= begin + 3 && raw[end - 2] == '\r' && raw[end - 3] == '\\' ? 3 : 0;
}

// How long the line continuation is that starts at raw[begin] within raw[begin, end); 0 for none.
std::size_t lineContinuationAt(const std::string& raw, std::size_t begin, std::size_t end)
{
    if (raw[begin] != '\\' || begin + 1 >= end)
        return 0;
    if (raw[begin + 1] == '\n')
        return 2;
    return begin + 2 < end && raw[begin + 1] == '\r' && raw[begin + 2] == '\n' ? 3 : 0;
}

// The raw span of a piece without the white space and line continuations around its entry.
std::pair<std::size_t, std::size_t> entrySpan(const std::string& raw, const Piece& piece)
{
    std::size_t begin = piece.rawBegin;
    while (begin < piece.rawEnd) {
        if (raw[begin] == ' ' || raw[begin] == '\t')
            ++begin;
        else if (const std::size_t continuation = lineContinuationAt(raw, begin, piece.rawEnd))
            begin += continuation;
        else
            break;
    }
    std::size_t end = piece.rawEnd;
    while (end > begin) {
        if (raw[end - 1] == ' ' || raw[end - 1] == '\t')
            --end;
        else if (const std::size_t continuation = lineContinuationAtEnd(raw, begin, end))
            end -= continuation;
        else
            break;
    }
    return {begin, end};
}

// Where an entry can be added after a piece: before the line continuations that end it.
std::size_t insertionPointAfter(const std::string& raw, const Piece& piece)
{
    std::size_t end = piece.rawEnd;
    while (const std::size_t continuation = lineContinuationAtEnd(raw, piece.rawBegin, end))
        end -= continuation;
    return end;
}

void applyEdits(std::string& raw, std::vector<Edit> edits)
{
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
    for (const auto& edit : edits)
        raw.replace(edit.begin, edit.end - edit.begin, edit.replacement);
}

// Puts the entry into the programs value; returns the entry's index in the list.
std::size_t placeEntry(Record& programs, std::size_t valueBegin, const std::string& entry, const std::string& lineBreak)
{
    const auto pieces = splitPieces(programs.raw, valueBegin);
    std::vector<Edit> edits;
    std::optional<std::size_t> placed;
    std::size_t entries = 0;
    std::optional<std::size_t> lastEntryPiece;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const auto program = parseProgram(pieces[k].text);
        if (!program)
            continue;
        if (XScreenSaverPreferences::runsVesk(*program)) {
            if (!placed) {
                const auto [begin, end] = entrySpan(programs.raw, pieces[k]);
                const bool startsLine = begin > 0 && programs.raw[begin - 1] == '\n';
                edits.push_back({begin, end, (startsLine ? "\t\t\t\t" : "") + entry});
                placed = entries;
            } else {
                edits.push_back({pieces[k - 1].rawEnd, pieces[k].rawEnd, ""});
                continue;
            }
        }
        ++entries;
        lastEntryPiece = k;
    }
    if (!placed) {
        if (lastEntryPiece) {
            const std::size_t at = insertionPointAfter(programs.raw, pieces[*lastEntryPiece]);
            edits.push_back({at, at, "\\n\\" + lineBreak + "\t\t\t\t" + entry + "\t"});
        } else {
            edits.push_back({valueBegin, valueBegin, "\t\\" + lineBreak + "\t\t\t\t" + entry + "\t\\n"});
        }
        placed = entries;
    }
    applyEdits(programs.raw, edits);
    // A dropped last entry can leave the value ending in an escaped carriage return, which a
    // line feed after it would make a continuation into the next line; an escaped newline
    // after it keeps the record as it was and adds only an empty entry.
    if (programs.lineBreak == "\n" && endsInEscapedCarriageReturn(programs.raw))
        programs.raw += "\\n";
    return *placed;
}

void setValue(Record& record, std::size_t valueBegin, const std::string& value)
{
    std::size_t end = valueBegin;
    while (end < record.raw.size() && (record.raw[end] == ' ' || record.raw[end] == '\t'))
        ++end;
    const std::string space = end > valueBegin ? record.raw.substr(valueBegin, end - valueBegin) : "\t\t";
    record.raw = record.raw.substr(0, valueBegin) + space + value;
}

// Sets every record of the key to the value, or adds one before the record at `before`.
void setOrInsert(std::vector<Record>& records, const std::string& key, const std::string& value, std::size_t& before,
    const std::string& lineBreak)
{
    bool found = false;
    for (auto& record : records) {
        if (const auto start = valueStart(record, key)) {
            setValue(record, *start, value);
            found = true;
        }
    }
    if (found)
        return;
    const std::string space = key.size() < 7 ? "\t\t" : "\t";
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(before), Record {key + ":" + space + value, lineBreak});
    ++before;
}

}  // namespace

XScreenSaverPreferences::XScreenSaverPreferences(std::string text)
    : m_text(std::move(text))
    , m_lineBreak(dominantLineBreak(m_text))
{}

std::vector<XScreenSaverPreferences::Program> XScreenSaverPreferences::programs() const
{
    const auto records = splitRecords(m_text);
    const auto index = lastRecordWithKey(records, "programs");
    if (!index)
        return {};
    std::vector<Program> list;
    for (const auto& piece : splitPieces(records[*index].raw, *valueStart(records[*index], "programs"))) {
        if (auto program = parseProgram(piece.text))
            list.push_back(std::move(*program));
    }
    return list;
}

std::optional<std::string> XScreenSaverPreferences::value(const std::string& key) const
{
    const auto records = splitRecords(m_text);
    const auto index = lastRecordWithKey(records, key);
    if (!index)
        return std::nullopt;
    const auto& raw = records[*index].raw;
    return stripped(decode(raw, *valueStart(records[*index], key), raw.size()).text);
}

void XScreenSaverPreferences::selectVesk(const std::string& saverExecutable)
{
    auto records = splitRecords(m_text);
    completeLastRecord(records, m_lineBreak);
    auto programsIndex = lastRecordWithKey(records, "programs");
    if (!programsIndex) {
        records.push_back({"programs:", m_lineBreak});
        programsIndex = records.size() - 1;
    }
    auto& programs = records[*programsIndex];
    const std::size_t selected = placeEntry(programs, *valueStart(programs, "programs"), veskEntry(saverExecutable), m_lineBreak);
    std::size_t before = *programsIndex;
    setOrInsert(records, "mode", "one", before, m_lineBreak);
    setOrInsert(records, "selected", std::to_string(selected), before, m_lineBreak);
    m_text = joinRecords(records);
}

bool XScreenSaverPreferences::runsVesk(const Program& program)
{
    const std::string executable = programOf(program.command);
    const std::string_view name = std::string_view(executable).substr(executable.rfind('/') + 1);
    return name == veskSaver || program.command.find(veskBundleExecutable) != std::string::npos;
}

}  // namespace vesk
