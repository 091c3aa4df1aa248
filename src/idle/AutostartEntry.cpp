#include "idle/AutostartEntry.h"

#include "platform/runtime/Translation.h"
#include "platform/files/Files.h"

#include <filesystem>
#include <string_view>

namespace vesk {

namespace fs = std::filesystem;

namespace {

// The characters the Desktop Entry rules reserve in an Exec argument: one of them asks for quotes.
constexpr std::string_view reservedInExec = " \t\n\"'\\><~|&;$*?#()`";
// Inside the quotes these take a backslash.
constexpr std::string_view escapedInQuotes = "\"`$\\";

// A string value: every backslash doubled (the entry never holds a line break).
std::string stringValue(const std::string& text)
{
    std::string value;
    for (const char c : text) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

// The program as one Exec argument: quoted where it must be, then escaped as a string value,
// which turns every backslash of the quoting into two.
std::string execArgument(const std::string& program)
{
    if (program.find_first_of(reservedInExec) == std::string::npos)
        return program;
    std::string quoted = "\"";
    for (const char c : program) {
        if (escapedInQuotes.find(c) != std::string_view::npos)
            quoted += '\\';
        quoted += c;
    }
    return stringValue(quoted + '"');
}

}  // namespace

AutostartEntry::AutostartEntry(const std::optional<std::string>& configHome, const std::string& home)
    : AutostartEntry((configHome && configHome->starts_with('/') ? *configHome : home + "/.config") + "/autostart")
{}

AutostartEntry::AutostartEntry(std::string folder)
    : m_folder(std::move(folder))
    , m_path(m_folder + "/vesk-idle.desktop")
{}

std::string AutostartEntry::text(const std::string& program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=vesk when idle\n"
           "Comment=Shows vesk when the computer has been idle\n"
           "Exec="
        + execArgument(program)
        + "\n"
          "TryExec="
        + stringValue(program)
        + "\n"
          "NoDisplay=true\n"
          "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> AutostartEntry::install(const std::string& program) const
{
    // A line break ends the value, and GLib's launcher finds no program whose path holds a
    // percent sign (quoted as "%%" or not), so such an entry would start nothing at login.
    if (program.find_first_of("\n%") != std::string::npos)
        return trFormat(
            "cannot write {file}: the desktop cannot start {program}, whose path holds a line break or a percent sign",
            {{"file", m_path}, {"program", program}});
    std::error_code error;
    fs::create_directories(m_folder, error);
    const std::string entry = text(program);
    if (!error)
        error = Files::writeAtomically(m_path, Data(entry.begin(), entry.end()));
    if (error)
        return trFormat("cannot write {file}: {reason}", {{"file", m_path}, {"reason", error.message()}});
    return std::nullopt;
}

std::optional<std::string> AutostartEntry::uninstall() const
{
    std::error_code error;
    fs::remove(m_path, error);
    if (error)
        return trFormat("cannot remove {file}: {reason}", {{"file", m_path}, {"reason", error.message()}});
    return std::nullopt;
}

}  // namespace vesk
