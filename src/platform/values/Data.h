#pragma once

#include <cstdint>
#include <vector>

namespace vesk {

// Bytes: a file's content, a stored blob, an encoded property list.
using Data = std::vector<std::uint8_t>;

}  // namespace vesk
