/*
 * Puts property lists together byte by byte as test input. binaryPlist joins finished objects into
 * one file, and the other binary builders only choose the objects and the references between them.
 * A reference is an index into the object list, and object 0 is the root unless the caller names
 * another.
 */
#include "support/HostilePlists.h"

namespace vesk::test::HostilePlists {

namespace {

// Writes the low `size` bytes, highest first: 0x1234 in 2 bytes becomes 0x12, 0x34.
void appendBigEndian(Data& bytes, std::uint64_t value, std::uint8_t size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint8_t bytesFor(std::uint64_t value)
{
    return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFF'FFFF ? 4 : 8;
}

// The length sits in the low four bits of the marker, so the text may have at most 14 characters;
// 15 there means that a separate length follows. "$archiver" has 9 and gets 0x59.
Data ascii(const std::string& text)
{
    Data object;
    object.push_back(static_cast<std::uint8_t>(0x50 | text.size()));
    for (const char c : text)
        object.push_back(static_cast<std::uint8_t>(c));
    return object;
}

// UTF-16 "é" followed by U+0000.
const Data eAcuteAndNul {0x62, 0x00, 0xE9, 0x00, 0x00};

}  // namespace

Data binaryPlist(const std::vector<Data>& objects, std::uint64_t root, std::uint8_t referenceSize)
{
    Data bytes {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        // Offsets count from the start of the file, so the first object is at 8, just after the
        // header.
        offsets.push_back(bytes.size());
        bytes.insert(bytes.end(), object.begin(), object.end());
    }
    const std::uint64_t offsetTable = bytes.size();
    // The table comes after all objects, so a width that holds its own offset holds theirs too.
    const std::uint8_t offsetSize = bytesFor(offsetTable);
    for (const auto offset : offsets)
        appendBigEndian(bytes, offset, offsetSize);
    // The trailer is 32 bytes: six zeros, two widths and three 8-byte numbers.
    bytes.insert(bytes.end(), 6, 0);
    bytes.push_back(offsetSize);
    bytes.push_back(referenceSize);
    appendBigEndian(bytes, objects.size(), 8);
    appendBigEndian(bytes, root, 8);
    appendBigEndian(bytes, offsetTable, 8);
    return bytes;
}

Data nulTextArchive()
{
    return binaryPlist({{0xD1, 0x01, 0x02}, ascii("$archiver"), eAcuteAndNul});
}

Data storeWithNulKey()
{
    // Key references come before value references: keys 1 and 2, then values 3 and 4.
    return binaryPlist({{0xD2, 0x01, 0x02, 0x03, 0x04}, ascii("SystemDefault"), eAcuteAndNul, {0xD0}, ascii("x")});
}

Data sharedReferenceBomb(int levels)
{
    std::vector<Data> objects;
    for (int level = 0; level < levels; ++level) {
        // A reference is one byte here, so `levels` can be 255 at most. Two levels make three
        // objects that expand to 1 + 2 + 4 = 7 arrays.
        const auto next = static_cast<std::uint8_t>(level + 1);
        objects.push_back({0xA2, next, next});
    }
    objects.push_back({0xA0});
    return binaryPlist(objects);
}

Data nestedBinaryArrays(std::size_t levels)
{
    const std::uint8_t referenceSize = bytesFor(levels);
    std::vector<Data> objects;
    // Object level - 1 points to object level. Three levels give 0 to 1 to 2, the last one empty;
    // 0 and 1 both give a single empty array.
    for (std::size_t level = 1; level < levels; ++level) {
        Data array {0xA1};
        appendBigEndian(array, level, referenceSize);
        objects.push_back(array);
    }
    objects.push_back({0xA0});
    return binaryPlist(objects, 0, referenceSize);
}

std::string nestedXmlArrays(std::size_t levels)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (std::size_t i = 0; i < levels; ++i)
        xml += "<array>";
    for (std::size_t i = 0; i < levels; ++i)
        xml += "</array>";
    return xml + "</plist>\n";
}

std::string xmlDictionary(const std::string& key, const std::string& value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>" + key + "</key>\n\t<string>"
        + value + "</string>\n</dict>\n</plist>\n";
}

Data bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

}  // namespace vesk::test::HostilePlists
