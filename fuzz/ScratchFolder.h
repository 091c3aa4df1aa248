#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vesk::fuzz {

// A folder of the harness's own under $TMPDIR, emptied before every input so that no run sees
// files an earlier one left, and removed when the harness ends.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vesk-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, now empty.
    [[nodiscard]] const std::string& emptied() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            std::filesystem::remove_all(entry.path());
        return m_path;
    }

private:
    std::string m_path;
};

}  // namespace vesk::fuzz
