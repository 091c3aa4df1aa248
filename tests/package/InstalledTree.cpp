#include "InstalledTree.h"

#include "support/ChildProcess.h"

namespace vesk::test {

std::unique_ptr<InstalledTree> InstalledTree::installed()
{
    std::unique_ptr<InstalledTree> tree(new InstalledTree("/usr"));
    const auto result = ChildProcess::run({VESK_CMAKE_COMMAND, "--install", VESK_BINARY_DIR, "--prefix", tree->prefix()});
    if (result.status != 0)
        return nullptr;
    return tree;
}

}  // namespace vesk::test
