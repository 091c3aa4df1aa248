/*
 * Lets FileError values travel as std::error_code, with their own category and messages.
 */
#include "platform/files/FileError.h"

#include <string>

namespace vesk {

namespace {

struct FileErrorCategory final : std::error_category {
    [[nodiscard]] const char* name() const noexcept override { return "vesk.files"; }

    [[nodiscard]] std::string message(int value) const override
    {
        switch (static_cast<FileError>(value)) {
        case FileError::notARegularFile: return "it is not a regular file";
        }
        return "unknown file error " + std::to_string(value);
    }
};

}  // namespace

std::error_code make_error_code(FileError error)
{
    // One static instance, because an error_code keeps a pointer to its category and categories
    // are compared by address.
    static const FileErrorCategory category;
    return {static_cast<int>(error), category};
}

}  // namespace vesk
