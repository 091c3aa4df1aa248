#include "platform/files/RunningPrograms.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk {

namespace {

namespace fs = std::filesystem;

bool isProcessFolder(const fs::path& path)
{
    const std::string name = path.filename().string();
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

std::string contentsOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::optional<std::string> programName(const fs::path& process)
{
    const std::string commandLine = contentsOf(process / "cmdline");
    const std::string first = commandLine.substr(0, commandLine.find('\0'));
    if (!first.empty())
        return fs::path(first).filename().string();
    std::string command = contentsOf(process / "comm");
    if (!command.empty() && command.back() == '\n')
        command.pop_back();
    return command.empty() ? std::nullopt : std::optional(command);
}

}  // namespace

std::vector<std::string> RunningPrograms::ofThisUser()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        struct stat status {};
        if (!isProcessFolder(entry.path()) || ::stat(entry.path().c_str(), &status) != 0 || status.st_uid != ::getuid())
            continue;
        if (auto name = programName(entry.path()))
            names.push_back(std::move(*name));
    }
    return names;
}

}  // namespace vesk
