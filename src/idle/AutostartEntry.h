#pragma once

#include <optional>
#include <string>

namespace vesk {

// The entry that starts vesk-idle with every session: vesk-idle.desktop in the user's autostart
// folder ($XDG_CONFIG_HOME/autostart, ~/.config/autostart when that is unset or relative).
class AutostartEntry {
public:
    AutostartEntry(const std::optional<std::string>& configHome, const std::string& home);
    // The entry in the autostart folder `folder`.
    explicit AutostartEntry(std::string folder);

    [[nodiscard]] const std::string& path() const { return m_path; }
    // The entry's text, running `program`: its path quoted as the Desktop Entry rules ask, and
    // in TryExec, so that a session skips the entry once the program is gone (a removed package).
    [[nodiscard]] static std::string text(const std::string& program);

    // Writes it whole; the reason when it could not be written (also for a path the desktop
    // could not start).
    [[nodiscard]] std::optional<std::string> install(const std::string& program) const;
    // Removes it (an absent entry is no failure); the reason when it could not be removed.
    [[nodiscard]] std::optional<std::string> uninstall() const;

private:
    std::string m_folder;
    std::string m_path;
};

}  // namespace vesk
