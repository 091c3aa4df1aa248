#pragma once

#include "platform/settings/SettingsValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vesk::test {

// Property lists that crash or exhaust libplist when nothing stands in front of it, built in
// code, and the small binary writer that builds them.
namespace HostilePlists {

// A binary property list of these objects, in this order: each is its marker and contents, with
// references to other objects as `referenceSize` big-endian bytes. Adds the header, the offset
// table and the trailer.
[[nodiscard]] Data binaryPlist(const std::vector<Data>& objects, std::uint64_t root = 0, std::uint8_t referenceSize = 1);

// A dictionary { "$archiver": "é\0" } whose value is UTF-16 text holding U+0000 (libplist
// asserts when the text is read).
[[nodiscard]] Data nulTextArchive();

// A dictionary { "SystemDefault": {}, key: "x" } whose one key is UTF-16 text holding U+0000.
[[nodiscard]] Data storeWithNulKey();

// `levels` arrays, each holding the next one twice, the last holding an empty array: 146 bytes
// at 26 levels, which libplist expands to 2^27 - 1 nodes.
[[nodiscard]] Data sharedReferenceBomb(int levels);

// Arrays nested `levels` deep, in binary and in XML form.
[[nodiscard]] Data nestedBinaryArrays(std::size_t levels);
[[nodiscard]] std::string nestedXmlArrays(std::size_t levels);

// An XML property list of one dictionary with this key and this string value, bytes as given.
[[nodiscard]] std::string xmlDictionary(const std::string& key, const std::string& value);

[[nodiscard]] Data bytesOf(const std::string& text);

}  // namespace HostilePlists

}  // namespace vesk::test
