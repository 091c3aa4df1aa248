#pragma once

#include "saver/rendering/RenderingFonts.h"

#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "platform/qt/render/QtFontBackend.h"
#include "saver/settings/SettingsDomain.h"
#include "saver/view/SaverServices.h"
#include "support/GuiApplication.h"
#include "support/SaverFakes.h"
#include "support/SettingsSandbox.h"

namespace vesk::test {

// What saver views drawn by the real renderer run on: Qt, settings of their own, a manual clock
// and main queue, the bundle's fonts and fakes for the network and the location.
struct RenderingWorld {
    [[nodiscard]] const QtFontBackend& fontBackend() const { return static_cast<const QtFontBackend&>(fonts.backend); }

    UsesGuiApplication gui;
    SettingsSandbox sandbox;
    ManualClock clock;
    ManualMainQueue mainQueue {clock};
    ProcessFonts& fonts = renderingFonts();
    SaverFakes fakes;
    SaverServices services = fakes.services(clock, mainQueue, fonts);
    SettingsDomain domain {clock};
};

}  // namespace vesk::test
