#pragma once

#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace vesk::test {

// Points XDG_CONFIG_HOME at a fresh temporary folder, so every suite opened meanwhile is a
// new SQLite file there.
class SettingsSandbox {
public:
    SettingsSandbox()
        : m_environment("XDG_CONFIG_HOME", m_folder.path())
    {}

    [[nodiscard]] std::string suitePath(const std::string& suite) const
    {
        return m_folder.path() + "/vesk/" + suite + ".sqlite3";
    }
    [[nodiscard]] const TemporaryFolder& folder() const { return m_folder; }

private:
    TemporaryFolder m_folder;
    ScopedEnvironment m_environment;
};

}  // namespace vesk::test
