#pragma once

#include "platform/qt/render/QtFontBackend.h"
#include "saver/look/FontResolver.h"
#include "saver/look/ProcessFonts.h"
#include "support/BundledFonts.h"
#include "support/GuiApplication.h"

namespace vesk::test {

// One font backend per process, with the bundle's fonts registered at start-up, as a host has it.
inline ProcessFonts& renderingFonts()
{
    guiApplication();
    static QtFontBackend backend;
    static ProcessFonts fonts(backend, builtSaverResources());
    FontResolver::registerBundledFonts(fonts);
    return fonts;
}

}  // namespace vesk::test
