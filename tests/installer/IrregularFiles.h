#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vesk::test {

// What may stand where the installer reads a file of the user's, none of which it may read,
// wait for, back up or replace.
namespace IrregularFiles {

struct IrregularFile {
    const char* name;
    std::function<void(const std::string& path)> make;  // puts it at `path`, creating the folders
    std::string reason;                                 // how the installer's error ends

    // The installer's error for it at `path`.
    [[nodiscard]] std::string errorFor(const std::string& path) const;
};

// A pipe, links to endless devices, a folder and a link loop.
[[nodiscard]] std::vector<IrregularFile> irregularFiles();

// What is at `path`, without following it: its kind, a link's target, a folder's entries.
[[nodiscard]] std::string whatIsAt(const std::string& path);

// Runs `install` on a thread of its own and returns the installer's error, or "no error". An
// install that still waits after the guard is failed, and a writer that comes and goes on the
// pipe at `path` ends its wait.
[[nodiscard]] std::string errorOf(const std::function<void()>& install, const std::string& path);

}  // namespace IrregularFiles

}  // namespace vesk::test
