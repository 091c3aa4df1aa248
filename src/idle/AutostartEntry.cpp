#include "idle/AutostartEntry.h"

#include "platform/runtime/Translation.h"
#include "platform/files/Files.h"

#include <filesystem>

namespace vesk {

namespace fs = std::filesystem;

AutostartEntry::AutostartEntry(const std::optional<std::string>& configHome, const std::string& home)
    : m_folder((configHome && configHome->starts_with('/') ? *configHome : home + "/.config") + "/autostart")
    , m_path(m_folder + "/vesk-idle.desktop")
{}

std::string AutostartEntry::text(const std::string& program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=vesk when idle\n"
           "Comment=Shows vesk when the computer has been idle\n"
           "Exec="
        + program
        + "\n"
          "NoDisplay=true\n"
          "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> AutostartEntry::install(const std::string& program) const
{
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
