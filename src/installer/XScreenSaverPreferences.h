#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

// XScreenSaver's preferences file (~/.xscreensaver), edited as text: lines of "key: value",
// where a line ending in an odd number of backslashes continues on the next (an even number
// are escaped backslashes). Lines may end in "\n" or "\r\n": each keeps its own, and the lines
// the editor adds take the break the file uses most. The "programs" value lists one
// command per "\n" escape, each optionally marked disabled ("-"), given a visual ("GL:") and a
// name in double quotes; "selected" is the index of a program in that list and counts only
// when "mode" is "one". Everything the editor does not need to change stays byte for byte.
class XScreenSaverPreferences {
public:
    struct Program {
        bool enabled = true;
        std::string visual;
        std::string name;
        std::string command;
    };

    // The largest file the installer reads: XScreenSaver's own are a few kilobytes.
    static constexpr std::size_t maxBytes = std::size_t {16} << 20;

    explicit XScreenSaverPreferences(std::string text);

    [[nodiscard]] const std::string& text() const { return m_text; }

    // The programs list as XScreenSaver reads it.
    [[nodiscard]] std::vector<Program> programs() const;
    // The decoded value of the last entry of that key (keys compare without regard to case).
    [[nodiscard]] std::optional<std::string> value(const std::string& key) const;

    // Makes the saver whose executable is `saverExecutable` the one program XScreenSaver runs:
    // the first entry that runs vesk is replaced where it stands (further such
    // entries are dropped), or a new entry is added after the last one; "mode" becomes "one" and
    // "selected" that entry's index. Every other entry and line is kept as it was.
    void selectVesk(const std::string& saverExecutable);

    // Whether a program entry runs a saver from a vesk saver bundle or a package's vesk-saver.
    [[nodiscard]] static bool runsVesk(const Program& program);

private:
    std::string m_text;
    std::string m_lineBreak;
};

}  // namespace vesk
