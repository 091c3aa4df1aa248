// A ~/.xscreensaver file, read and edited to run the saver the way the installer does. After
// the edit XScreenSaver must run exactly the saver, and a second install, which reads what the
// first wrote, must change nothing, whether the saver's path is a plain word or needs quotes.
// A first byte below 8 also has the installer install into a home folder of its own, with at
// ~/.xscreensaver a pipe, a link to an endless device, a folder, a link loop, a link to
// nothing, a link to a regular file, or a regular file, either holding the rest of the input.
// Anything but a regular file must fail at once, leaving it as it was and backing nothing up;
// a regular file must end up holding the edited text, its old text in the only backup. Other
// inputs are only edited in memory, which is many times faster.
#include "FileTargets.h"
#include "FuzzInput.h"
#include "ScratchFolder.h"
#include "installer/Installer.h"
#include "installer/InstallerError.h"
#include "installer/PosixSystemTools.h"
#include "installer/XScreenSaverPreferences.h"
#include "platform/files/Files.h"
#include "platform/runtime/ManualClock.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* plainSaver = "/home/ann/.local/share/vesk/vesk-saver";
constexpr const char* quotedSaver = "/home/ann/Library/Screen Savers/vesk.saver/Contents/Linux/vesk-saver";

bool runsOnlyTheSaver(const vesk::XScreenSaverPreferences& preferences)
{
    const auto programs = preferences.programs();
    const auto vesk = std::find_if(programs.begin(), programs.end(), vesk::XScreenSaverPreferences::runsVesk);
    if (vesk == programs.end() || std::count_if(programs.begin(), programs.end(), vesk::XScreenSaverPreferences::runsVesk) != 1)
        return false;
    return preferences.value("mode") == "one" && preferences.value("selected") == std::to_string(vesk - programs.begin());
}

std::string installed(const std::string& text, const std::string& saver)
{
    vesk::XScreenSaverPreferences preferences(text);
    (void)preferences.programs();
    (void)preferences.value("selected");
    preferences.selectVesk(saver);
    if (!runsOnlyTheSaver(preferences))
        __builtin_trap();
    return preferences.text();
}

void checkTheEdit(const std::string& text, const std::string& saver)
{
    const std::string once = installed(text, saver);
    if (installed(once, saver) != once)
        __builtin_trap();
}

std::string contents(const std::string& path)
{
    vesk::Data bytes;
    if (vesk::Files::readRegular(path, vesk::XScreenSaverPreferences::maxBytes, bytes))
        __builtin_trap();
    return {bytes.begin(), bytes.end()};
}

void checkTheInstall(vesk::fuzz::Target target, const std::string& text)
{
    static const vesk::fuzz::ScratchFolder home;
    static vesk::PosixSystemTools tools;
    const vesk::ManualClock clock;
    const auto paths = vesk::InstallerPaths::underHome(home.emptied());
    const auto file = vesk::fuzz::place(target, paths.xscreensaverPath, vesk::Data(text.begin(), text.end()));
    vesk::Installer installer(paths, std::nullopt, tools, clock);

    if (!file) {
        const std::string before = vesk::fuzz::identityOf(paths.xscreensaverPath);
        try {
            installer.selectInXScreenSaver();
            __builtin_trap();
        } catch (const vesk::InstallerError&) {}
        if (vesk::fuzz::identityOf(paths.xscreensaverPath) != before || fs::exists(paths.backupFolder))
            __builtin_trap();
        return;
    }
    installer.selectInXScreenSaver();
    const std::string edited = contents(*file);
    const auto backups = vesk::fuzz::entriesIn(paths.backupFolder);
    if (edited != installed(text, installer.xscreensaverProgram()) || backups.size() != 1 || contents(backups[0]) != text)
        __builtin_trap();
    installer.selectInXScreenSaver();
    if (contents(*file) != edited || fs::is_symlink(paths.xscreensaverPath) != (target == vesk::fuzz::Target::linkToFile))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const bool installs = size > 0 && data[0] <= static_cast<std::uint8_t>(vesk::fuzz::Target::file);
    const std::size_t skipped = installs ? 1 : 0;
    const std::string text(vesk::fuzz::textOf(data + skipped, size - skipped));
    checkTheEdit(text, plainSaver);
    checkTheEdit(text, quotedSaver);
    if (installs)
        checkTheInstall(static_cast<vesk::fuzz::Target>(data[0]), text);
    return 0;
}
