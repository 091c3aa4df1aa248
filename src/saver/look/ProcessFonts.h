#pragma once

#include "platform/view/FontBackend.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

// The fonts of one saver process: the backend and what FontResolver keeps once per process.
// A host makes exactly one and hands it to every saver view it creates.
struct ProcessFonts {
    ProcessFonts(FontBackend& fontBackend, std::optional<std::string> resources)
        : backend(fontBackend)
        , resourceFolder(std::move(resources))
    {}
    ProcessFonts(const ProcessFonts&) = delete;
    ProcessFonts& operator=(const ProcessFonts&) = delete;

    FontBackend& backend;
    // The saver bundle's resource folder, which holds "Fonts"; none outside a bundle.
    std::optional<std::string> resourceFolder;
    // Set once registration of the bundled fonts was attempted.
    bool didRegister = false;
    std::once_flag familiesBuilt;
    std::vector<std::string> availableFamilies;
};

}  // namespace vesk
