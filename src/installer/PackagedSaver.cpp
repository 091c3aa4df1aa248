/*
 * Finds a program in the bin folder of the prefix that an installer bundle was installed under,
 * going by the bundle's path, and answers nothing unless the program is there.
 */
#include "installer/PackagedSaver.h"

#include <filesystem>

namespace vesk {

namespace fs = std::filesystem;

namespace {

// PREFIX/bin/`program` for an installer bundle at PREFIX/lib/vesk/vesk-installer.app.
std::optional<std::string> programBesideInstaller(const std::string& installerBundle, const char* program)
{
    const fs::path bundle(installerBundle);
    const auto bundles = bundle.parent_path();
    const auto lib = bundles.parent_path();
    // The names are compared as text, so a bundle path with a trailing slash, whose filename is
    // empty, gives nothing.
    if (bundle.filename() != "vesk-installer.app" || bundles.filename() != "vesk" || lib.filename() != "lib")
        return std::nullopt;
    const auto path = lib.parent_path() / "bin" / program;
    std::error_code error;
    // A link to a regular file passes, and the link's own path is returned, not its target.
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    return path.string();
}

}  // namespace

std::optional<std::string> PackagedSaver::besideInstaller(const std::string& installerBundle)
{
    return programBesideInstaller(installerBundle, "vesk-saver");
}

std::optional<std::string> PackagedSaver::idleBesideInstaller(const std::string& installerBundle)
{
    return programBesideInstaller(installerBundle, "vesk-idle");
}

}  // namespace vesk
