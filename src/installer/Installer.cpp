/*
 * Puts the saver bundle in place and selects it in the per-host defaults, in XScreenSaver's
 * preferences file and in the wallpaper store. applyEverything() fixes the order: the bundle goes
 * first, so one that is missing or cannot be copied throws before any selection is touched. The
 * steps find their files through m_paths and turn file failures into an InstallerError whose text
 * is meant for the user.
 */
#include "installer/Installer.h"

#include "installer/Backups.h"
#include "installer/InstallerError.h"
#include "installer/XScreenSaverPreferences.h"
#include "platform/files/Files.h"
#include "platform/http/ServiceEndpoints.h"
#include "platform/runtime/Translation.h"

#include <algorithm>
#include <filesystem>

namespace vesk {

namespace {

namespace fs = std::filesystem;

constexpr double agentRestartPause = 1.5;  // seconds
constexpr const char* wallpaperAgent = "WallpaperAgent";

bool exists(const std::string& path)
{
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing.
    return fs::exists(fs::symlink_status(path, error));
}

// A link to nothing is the user's own arrangement (a dotfiles folder not yet in place, say):
// writing through it or over it would put the preferences where the user does not look.
void refuseDanglingLink(const std::string& path)
{
    std::error_code error;
    // A plain file, a missing path and a link with a live target all return here; only a link
    // whose followed status is not_found goes on to the throw.
    if (!fs::is_symlink(fs::symlink_status(path, error)) || fs::status(path, error).type() != fs::file_type::not_found)
        return;
    const auto target = fs::read_symlink(path, error);
    throw InstallerError(trFormat("Couldn't read {file}: it is a symbolic link to {target}, which does not exist.",
        {{"file", path}, {"target", target.string()}}));
}

}  // namespace

// m_store takes the member m_paths, because the parameter has been moved from by then. This relies
// on m_paths being declared before m_store.
Installer::Installer(InstallerPaths paths, std::optional<std::string> saverResource, SystemTools& tools, const Clock& clock)
    : m_paths(std::move(paths))
    , m_saverResource(std::move(saverResource))
    , m_tools(tools)
    , m_clock(clock)
    , m_store(m_paths, clock)
{}

std::int64_t Installer::applyEverything()
{
    installSaver();
    selectLegacyModule();
    selectInXScreenSaver();
    std::int64_t slots = m_store.rewriteWallpaperStore();
    restartWallpaperAgent();
    // The count is taken after the restart. If 5 slots were written and only 3 still point to
    // vesk, one more rewrite and restart follow; there is no third round, and the number returned
    // is then the second rewrite's.
    if (exists(m_paths.storePath) && m_store.veskSlotCount() < slots) {
        slots = m_store.rewriteWallpaperStore();
        restartWallpaperAgent();
    }
    return slots;
}

void Installer::installSaver()
{
    std::error_code error;
    if (!m_saverResource || !fs::is_directory(*m_saverResource, error)) {
        throw InstallerError(trFormat("The screensaver is missing from this installer. Please download vesk again from {site}.",
                                 {{"site", ServiceEndpoints::website()}}),
            InstallerError::saverMissing);
    }
    const auto parent = fs::path(m_paths.saverDest).parent_path();
    fs::create_directories(parent, error);
    if (error)
        throw InstallerError(trFormat(
            "Couldn't create the folder {folder}: {reason}.", {{"folder", parent.string()}, {"reason", error.message()}}));
    if (const auto copyError = Files::replaceWithCopy(*m_saverResource, m_paths.saverDest))
        throw InstallerError(trFormat("Couldn't copy the screensaver to {folder}: {reason}.",
            {{"folder", m_paths.saverDest}, {"reason", copyError.message()}}));
}

void Installer::selectLegacyModule()
{
    m_tools.run("/usr/bin/defaults",
        {"-currentHost", "write", "com.apple.screensaver", "moduleDict", "-dict", "moduleName", "vesk", "path", m_paths.saverDest,
            "type", "0"});
}

std::string Installer::xscreensaverProgram()
{
    if (m_paths.packagedSaver)
        return *m_paths.packagedSaver;
    // The link is a convenience: without it XScreenSaver still runs the bundle's executable,
    // through env, only without its settings' description and preview.
    std::error_code error;
    fs::create_directories(fs::path(m_paths.saverLink).parent_path(), error);
    // The folder's error is tested first, so no link is tried without its folder. A link that
    // cannot be made falls through to the executable's own path.
    if (!error && !Files::replaceWithLink(m_paths.saverExecutable(), m_paths.saverLink))
        return m_paths.saverLink;
    return m_paths.saverExecutable();
}

void Installer::selectInXScreenSaver()
{
    const std::string executable = xscreensaverProgram();
    // The preferences file is line-based, so a line break would cut the entry in two. The test
    // comes before the file is read, which leaves it as it was.
    if (executable.find('\n') != std::string::npos)
        throw InstallerError(
            trFormat("Couldn't select vesk in XScreenSaver: the path {path} holds a line break.", {{"path", executable}}));
    refuseDanglingLink(m_paths.xscreensaverPath);
    Data bytes;
    const auto readError = Files::readRegular(m_paths.xscreensaverPath, XScreenSaverPreferences::maxBytes, bytes);
    // A missing file is no failure: there is nothing to back up, and new preferences are still
    // written.
    if (readError && readError != std::errc::no_such_file_or_directory)
        throw InstallerError(
            trFormat("Couldn't read {file}: {reason}.", {{"file", m_paths.xscreensaverPath}, {"reason", readError.message()}}));
    if (!readError)
        Backups::write(m_paths.backupFolder, "xscreensaver-backup-", "", bytes, m_clock);
    XScreenSaverPreferences preferences(std::string(bytes.begin(), bytes.end()));
    preferences.selectVesk(executable);
    const auto& text = preferences.text();
    if (const auto error = Files::writeAtomically(m_paths.xscreensaverPath, Data(text.begin(), text.end())))
        throw InstallerError(
            trFormat("Couldn't write {file}: {reason}.", {{"file", m_paths.xscreensaverPath}, {"reason", error.message()}}));
}

// Where no agent keeps the store, there is nothing to restart (and killall would only say so).
void Installer::restartWallpaperAgent()
{
    const auto running = m_tools.runningPrograms();
    if (std::find(running.begin(), running.end(), wallpaperAgent) == running.end())
        return;
    m_tools.run("/usr/bin/killall", {wallpaperAgent});
    // Without this pause applyEverything() would count the slots immediately after the kill.
    m_tools.sleep(agentRestartPause);
}

}  // namespace vesk
