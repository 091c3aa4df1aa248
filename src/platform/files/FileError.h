#pragma once

#include <system_error>
#include <type_traits>

namespace vesk {

// Failures of the files room that no errno names. Their messages complete a sentence such as
// "Couldn't read PATH: ...".
enum class FileError { notARegularFile = 1 };

[[nodiscard]] std::error_code make_error_code(FileError error);

}  // namespace vesk

template<>
struct std::is_error_code_enum<vesk::FileError> : std::true_type {};
