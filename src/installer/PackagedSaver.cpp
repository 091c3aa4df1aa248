#include "installer/PackagedSaver.h"

#include <filesystem>

namespace vesk {

namespace fs = std::filesystem;

std::optional<std::string> PackagedSaver::besideInstaller(const std::string& installerBundle)
{
    const fs::path bundle(installerBundle);
    const auto bundles = bundle.parent_path();
    const auto lib = bundles.parent_path();
    if (bundle.filename() != "vesk-installer.app" || bundles.filename() != "vesk" || lib.filename() != "lib")
        return std::nullopt;
    const auto saver = lib.parent_path() / "bin" / "vesk-saver";
    std::error_code error;
    if (!fs::is_regular_file(saver, error))
        return std::nullopt;
    return saver.string();
}

}  // namespace vesk
