/*
 * Fills a new temporary folder with the installed programs, through cmake --install or dpkg-deb,
 * and hands it to the caller; when the tool fails, the unique_ptr drops the tree on the way out.
 */
#include "InstalledTree.h"

#include "support/ChildProcess.h"

#include <filesystem>

namespace vesk::test {

namespace fs = std::filesystem;

std::unique_ptr<InstalledTree> InstalledTree::installed()
{
    // The constructor is private, so make_unique cannot call it.
    std::unique_ptr<InstalledTree> tree(new InstalledTree("/usr"));
    const auto result = ChildProcess::run({VESK_CMAKE_COMMAND, "--install", VESK_BINARY_DIR, "--prefix", tree->prefix()});
    if (result.status != 0)
        return nullptr;
    return tree;
}

std::optional<std::string> InstalledTree::builtPackage()
{
    const std::string expected = "vesk_" VESK_PROJECT_VERSION "_amd64.deb";
    // The name holds the project's version, so a package left from another version is not picked
    // up.
    const auto path = fs::path(VESK_BINARY_DIR) / expected;
    if (!fs::is_regular_file(path))
        return std::nullopt;
    return path.string();
}

std::unique_ptr<InstalledTree> InstalledTree::unpackedPackage()
{
    const auto package = builtPackage();
    if (!package)
        return nullptr;
    std::unique_ptr<InstalledTree> tree(new InstalledTree("/usr"));
    if (ChildProcess::run({"dpkg-deb", "-x", *package, tree->root()}).status != 0)
        return nullptr;
    return tree;
}

}  // namespace vesk::test
