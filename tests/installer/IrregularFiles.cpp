/*
 * Supplies the installer's tests with paths that are no regular files, and with the means to see
 * that an install refused them. A test makes one of them, notes what is there with whatIsAt, runs
 * the install through errorOf, then compares the error with errorFor and the path with the note.
 * Since a pipe can block its reader, the install runs on a second thread under a time limit.
 */
#include "IrregularFiles.h"

#include "installer/InstallerError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk::test::IrregularFiles {

namespace {

namespace fs = std::filesystem;

constexpr const char* notRegular = "it is not a regular file";

std::function<void(const std::string&)> inItsFolder(std::function<void(const std::string&)> make)
{
    return [make = std::move(make)](const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        make(path);
    };
}

}  // namespace

std::string IrregularFile::errorFor(const std::string& path) const
{
    return "Couldn't read " + path + ": " + reason + ".";
}

std::vector<IrregularFile> irregularFiles()
{
    // The link loop fails while the path is resolved, so its error ends with the system's own
    // text; the others can be resolved and are refused for their kind.
    return {
        {"Fifo", inItsFolder([](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }), notRegular},
        {"LinkToDevZero", inItsFolder([](const std::string& path) { fs::create_symlink("/dev/zero", path); }), notRegular},
        {"LinkToDevUrandom", inItsFolder([](const std::string& path) { fs::create_symlink("/dev/urandom", path); }), notRegular},
        {"Folder", inItsFolder([](const std::string& path) {
             fs::create_directory(path);
             std::ofstream(path + "/inside") << "kept";
         }),
            notRegular},
        {"LinkLoop", inItsFolder([](const std::string& path) { fs::create_symlink(fs::path(path).filename(), path); }),
            "Too many levels of symbolic links"},
    };
}

std::string whatIsAt(const std::string& path)
{
    std::error_code error;
    const auto status = fs::symlink_status(path, error);
    switch (status.type()) {
    case fs::file_type::symlink: return "link to " + fs::read_symlink(path, error).string();
    case fs::file_type::fifo: return "fifo";
    case fs::file_type::directory: {
        std::string entries = "folder:";
        for (const auto& entry : fs::directory_iterator(path, error))
            entries += " " + entry.path().filename().string();
        return entries;
    }
    case fs::file_type::not_found: return "nothing";
    default: return "something else";
    }
}

std::string errorOf(const std::function<void()>& install, const std::string& path)
{
    // An exception other than InstallerError is kept in the future and thrown again by get, so it
    // fails the test.
    auto installing = std::async(std::launch::async, [&]() -> std::string {
        try {
            install();
        } catch (const InstallerError& error) {
            return error.what();
        }
        return "no error";
    });
    if (installing.wait_for(std::chrono::seconds(15)) == std::future_status::timeout) {
        // Not fatal, so that the next line still runs: get below waits for the thread without a
        // limit.
        ADD_FAILURE() << "the installer waited on " << path;
        ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    }
    return installing.get();
}

}  // namespace vesk::test::IrregularFiles
