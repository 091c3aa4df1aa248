#pragma once

#include "platform/view/Geometry.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vesk {

// How vesk-saver hosts the saver, as its command line asks.
struct HostOptions {
    enum class Mode {
        FullScreen,       // every screen, primary first
        Window,           // one window of `size`
        Preview,          // a small window with the preview flag and the context menu
        XScreenSaver,     // into a window of XScreenSaver's (or the root window)
        Snapshot,         // off-screen, written as a PNG
        Options,          // the options window, until it is closed
        OptionsSnapshot,  // the options window off-screen, written as a PNG
        Help,
        Version,
    };

    static constexpr Size defaultWindowSize {1280, 720};
    static constexpr Size previewWindowSize {320, 200};
    static constexpr double maximumSnapshotTime = 3600;      // seconds
    static constexpr double defaultOptionsSnapshotTime = 1;  // seconds of real time

    Mode mode = Mode::FullScreen;
    Size size = defaultWindowSize;          // Window, Preview and Snapshot
    bool isPreview = false;                 // Preview, and Snapshot with --preview
    std::optional<unsigned long> windowId;  // XScreenSaver; none: the root window
    std::string snapshotPath;               // Snapshot and OptionsSnapshot
    double snapshotTime = 0;                // Snapshot and OptionsSnapshot: seconds after the start

    // `arguments` without the program name; `xscreensaverWindow` is $XSCREENSAVER_WINDOW.
    // Returns the options, or the text of what is wrong.
    [[nodiscard]] static std::variant<HostOptions, std::string> parse(
        const std::vector<std::string>& arguments, const std::optional<std::string>& xscreensaverWindow);

    [[nodiscard]] static std::string usage();
};

}  // namespace vesk
