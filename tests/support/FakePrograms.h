#pragma once

#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <optional>
#include <string>

namespace vesk::test {

// Shell scripts that stand in for programs found on PATH, for the object's life: their folder
// comes first on PATH.
class FakePrograms {
public:
    FakePrograms();

    // Makes `name` a program that runs `script` with /bin/sh.
    void add(const std::string& name, const std::string& script);
    [[nodiscard]] const std::string& folder() const { return m_folder.path(); }

    // XScreenSaver's daemon as xscreensaver-command finds it: running, or not.
    void xscreensaverRuns(bool running);

private:
    TemporaryFolder m_folder;
    ScopedEnvironment m_path;
};

}  // namespace vesk::test
