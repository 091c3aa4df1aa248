/*
 * Gets the XScreenSaver daemon running in the session and arranges its start at login. It first
 * asks whether a daemon answers, then whether another saver is in charge, and launches one only if
 * neither is so. The autostart entry comes last, so a failed launch leaves no new entry behind.
 * The returned state carries the other saver's name or the reason the entry could not be written.
 */
#include "installer/XScreenSaverDaemon.h"

#include "platform/files/Files.h"
#include "platform/runtime/Translation.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace vesk {

namespace {

namespace fs = std::filesystem;

constexpr const char* entryName = "xscreensaver.desktop";

// Desktops' own screen savers and lockers take one of these names on the session bus...
constexpr std::array saverBusNames {
    "org.freedesktop.ScreenSaver",
    "org.gnome.ScreenSaver",
    "org.mate.ScreenSaver",
    "org.cinnamon.ScreenSaver",
    "org.xfce.ScreenSaver",
};

// ...or run as one of these programs.
constexpr std::array saverPrograms {
    "gnome-screensaver",
    "mate-screensaver",
    "cinnamon-screensaver",
    "xfce4-screensaver",
    "light-locker",
};

// TryExec lets a desktop skip the entry when xscreensaver is no longer installed.
constexpr const char* autostartEntry = "[Desktop Entry]\n"
                                       "Type=Application\n"
                                       "Name=XScreenSaver\n"
                                       "Comment=Starts the screen saver that shows vesk when the computer is idle\n"
                                       "Exec=xscreensaver --no-splash\n"
                                       "TryExec=xscreensaver\n"
                                       "NoDisplay=true\n";

bool exists(const std::string& path)
{
    std::error_code error;
    // Looks at the link itself, so a dangling link counts as an entry and is not written over.
    return fs::exists(fs::symlink_status(path, error));
}

}  // namespace

XScreenSaverState XScreenSaverDaemon::ensureRunning()
{
    // xscreensaver-command fails when no daemon answers on this display.
    if (m_tools.succeedsQuietly("xscreensaver-command", {"-version"}))
        return {XScreenSaverState::Kind::Running, {}};
    if (auto other = otherSaverInCharge())
        return {XScreenSaverState::Kind::OtherSaverInCharge, std::move(*other)};
    // Success here means that the launch worked; the daemon is not asked again whether it answers.
    if (!m_tools.launchDetached("xscreensaver", {"--no-splash"}))
        return {XScreenSaverState::Kind::NotStarted, {}};
    if (hasAutostartEntry())
        return {XScreenSaverState::Kind::Started, {}};
    if (auto failure = writeAutostartEntry())
        return {XScreenSaverState::Kind::StartedOnlyNow, std::move(*failure)};
    return {XScreenSaverState::Kind::Started, {}};
}

std::optional<std::string> XScreenSaverDaemon::otherSaverInCharge()
{
    // Bus names come first; a saver that owns none of them can still be found by its process name
    // below. The first match in list order is reported.
    for (const char* name : saverBusNames) {
        if (m_bus.nameHasOwner(name))
            return name;
    }
    const auto running = m_tools.runningPrograms();
    for (const char* program : saverPrograms) {
        if (std::find(running.begin(), running.end(), program) != running.end())
            return program;
    }
    return std::nullopt;
}

bool XScreenSaverDaemon::hasAutostartEntry() const
{
    // Only the file's presence counts, not its content, so an entry the user has edited to prevent
    // the start is respected.
    if (exists(autostartEntryPath()))
        return true;
    return std::any_of(m_paths.systemAutostartFolders.begin(), m_paths.systemAutostartFolders.end(),
        [](const std::string& folder) { return exists(folder + "/" + entryName); });
}

std::string XScreenSaverDaemon::autostartEntryPath() const
{
    return m_paths.autostartFolder + "/" + entryName;
}

std::optional<std::string> XScreenSaverDaemon::writeAutostartEntry() const
{
    std::error_code error;
    // A folder that already exists is no error. If this step fails, the write is skipped and its
    // error becomes the reason returned.
    fs::create_directories(m_paths.autostartFolder, error);
    const std::string text = autostartEntry;
    if (!error)
        error = Files::writeAtomically(autostartEntryPath(), Data(text.begin(), text.end()));
    if (error)
        return trFormat("Couldn't write {file}: {reason}.", {{"file", autostartEntryPath()}, {"reason", error.message()}});
    return std::nullopt;
}

}  // namespace vesk
