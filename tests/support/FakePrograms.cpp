/*
 * Writes shell scripts into a folder that is searched before the rest of PATH, so commands started
 * by name find them first.
 */
#include "support/FakePrograms.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vesk::test {

namespace {

std::string pathAfter(const std::string& folder)
{
    const char* path = std::getenv("PATH");
    return folder + ":" + (path ? path : "/usr/bin:/bin");
}

}  // namespace

// m_path is built from m_folder, so the header must keep m_folder declared first.
FakePrograms::FakePrograms()
    : m_path("PATH", pathAfter(m_folder.path()))
{}

void FakePrograms::add(const std::string& name, const std::string& script)
{
    const std::string path = m_folder.file(name);
    std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
    // Without the execute permission a PATH search would pass the script over.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

void FakePrograms::xscreensaverRuns(bool running)
{
    add("xscreensaver-command",
        running ? "echo 'XScreenSaver 6.06'" : "echo \"xscreensaver-command: no screensaver is running\" >&2; exit 255");
}

}  // namespace vesk::test
