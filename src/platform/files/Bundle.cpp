/*
 * Finds the bundle around the running program from its path and reads texts from the bundle's
 * Info.plist.
 */
#include "platform/files/Bundle.h"

#include "platform/plist/PropertyList.h"

#include <filesystem>

namespace vesk {

std::optional<Bundle> Bundle::ofRunningExecutable()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    // For /opt/App.x/Contents/Linux/app the two steps up end in Linux and Contents, and the bundle
    // is /opt/App.x.
    const auto linuxFolder = executable.parent_path();
    const auto contents = linuxFolder.parent_path();
    if (linuxFolder.filename() != "Linux" || contents.filename() != "Contents")
        return std::nullopt;
    return Bundle(contents.parent_path().string());
}

std::optional<std::string> Bundle::infoString(const std::string& key) const
{
    const auto info = PropertyList::readFile(infoPlistPath());
    if (!info)
        return std::nullopt;
    // A missing key gives a null node, whose stringValue() is none.
    return info->root().member(key).stringValue();
}

}  // namespace vesk
