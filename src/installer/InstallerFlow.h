#pragma once

#include "installer/Desktop.h"
#include "installer/Installer.h"
#include "installer/SystemTools.h"
#include "installer/XScreenSaverDaemon.h"
#include "platform/view/AlertPresenter.h"
#include "platform/http/HttpClient.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

// The installer program from start to exit status: headless with "--apply", else with alerts.
class InstallerFlow {
public:
    InstallerFlow(Installer& installer, Desktop desktop, XScreenSaverDaemon& daemon)
        : m_installer(installer)
        , m_desktop(desktop)
        , m_daemon(daemon)
    {}

    [[nodiscard]] static bool isHeadless(const std::vector<std::string>& arguments);
    [[nodiscard]] static bool wantsHelp(const std::vector<std::string>& arguments);
    [[nodiscard]] static bool wantsVersion(const std::vector<std::string>& arguments);
    // What `vesk-installer --help` prints.
    [[nodiscard]] static std::string usage();

    // Installs and selects the saver without asking and, on X11, has XScreenSaver's daemon
    // run; prints one result line to `out`, or one "error: " line to `err`. Returns the exit
    // status.
    int runHeadless(std::ostream& out, std::ostream& err);

    // Asks first, installs, has XScreenSaver's daemon run (on X11), sets up the place and tells
    // the user; on X11 the final alert can open the screen-saver settings, on Wayland it says
    // where the manual explains the start from an idle daemon. The settings domain is opened only once the user chose to install,
    // so that "Quit" leaves nothing on disk. Returns the exit status.
    int runInteractive(AlertPresenter& alerts, HttpClient& http, SystemTools& tools);

    // The informative text of the final alert, for the place the saver will show and what
    // became of XScreenSaver's daemon (X11 only).
    [[nodiscard]] static std::string readyText(
        const std::optional<std::string>& place, Desktop desktop, const XScreenSaverState& daemon = {});

private:
    // Installs and selects the saver and, on X11, has the daemon run; throws InstallerError.
    [[nodiscard]] std::pair<std::int64_t, XScreenSaverState> apply();

    Installer& m_installer;
    Desktop m_desktop;
    XScreenSaverDaemon& m_daemon;
};

}  // namespace vesk
