#pragma once

#include "support/TemporaryFolder.h"

#include <memory>
#include <optional>
#include <string>

namespace vesk::test {

// The programs laid out as a user gets them, in a throw-away folder: `root` is what a package
// would put at /, `prefix` the folder that holds bin/, lib/ and share/.
class InstalledTree {
public:
    // `cmake --install` of this build into a fresh prefix; nullptr when the install failed.
    [[nodiscard]] static std::unique_ptr<InstalledTree> installed();
    // The Debian package scripts/package built, unpacked with dpkg-deb -x; nullptr without one.
    [[nodiscard]] static std::unique_ptr<InstalledTree> unpackedPackage();
    // The package in the build folder, if scripts/package has made one.
    [[nodiscard]] static std::optional<std::string> builtPackage();

    [[nodiscard]] const std::string& root() const { return m_folder.path(); }
    [[nodiscard]] std::string prefix() const { return m_folder.path() + m_prefix; }
    [[nodiscard]] std::string program(const std::string& name) const { return prefix() + "/bin/" + name; }

private:
    explicit InstalledTree(std::string prefix)
        : m_prefix(std::move(prefix))
    {}

    TemporaryFolder m_folder;
    std::string m_prefix;
};

}  // namespace vesk::test
