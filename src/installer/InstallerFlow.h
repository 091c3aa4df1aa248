#pragma once

#include "installer/Desktop.h"
#include "installer/IdleWatcher.h"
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
    InstallerFlow(Installer& installer, Desktop desktop, XScreenSaverDaemon& daemon, IdleWatcher& idle)
        : m_installer(installer)
        , m_desktop(desktop)
        , m_daemon(daemon)
        , m_idle(idle)
    {}

    [[nodiscard]] static bool isHeadless(const std::vector<std::string>& arguments);
    [[nodiscard]] static bool wantsHelp(const std::vector<std::string>& arguments);
    [[nodiscard]] static bool wantsVersion(const std::vector<std::string>& arguments);
    // What `vesk-installer --help` prints.
    [[nodiscard]] static std::string usage();

    // Installs and selects the saver without asking and, on X11, has XScreenSaver's daemon
    // run; where XScreenSaver does not show vesk, has vesk-idle watch instead. Prints one result
    // line to `out`, or one "error: " line to `err`. Returns the exit status.
    int runHeadless(std::ostream& out, std::ostream& err);

    // Asks first, installs, has XScreenSaver's daemon run (on X11), sets up the place, offers
    // vesk-idle where XScreenSaver does not show vesk, and tells the user; where XScreenSaver
    // shows it, the final alert can open the screen-saver settings; where neither can, on
    // Wayland it says where the manual explains the start from an idle daemon. The settings
    // domain is opened only once the user chose to install, so that "Quit" leaves nothing on
    // disk. Returns the exit status.
    int runInteractive(AlertPresenter& alerts, HttpClient& http, SystemTools& tools);

private:
    // Installs and selects the saver and, on X11, has the daemon run; throws InstallerError.
    [[nodiscard]] std::pair<std::int64_t, XScreenSaverState> apply();
    // The vesk-idle to offer: one is there, and XScreenSaver does not show vesk on this desktop
    // (Wayland, or an X session where its daemon could not start or another saver is in charge).
    [[nodiscard]] std::optional<std::string> idleProgramToOffer(const XScreenSaverState& daemon) const;

    Installer& m_installer;
    Desktop m_desktop;
    XScreenSaverDaemon& m_daemon;
    IdleWatcher& m_idle;
};

}  // namespace vesk
