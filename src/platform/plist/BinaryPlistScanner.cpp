/*
 * Judges a binary property list by reading its markers and references in place. refusal() has the
 * trailer checked first, then walks from the root object; objectAt() proves that an object's
 * contents end before the offset table, and child() and holdsNul() rely on that proof. bigEndian()
 * checks no bounds itself, so a new caller must establish its range first. Node counts add a
 * shared object again at each reference, although it is read once.
 */
#include "platform/plist/BinaryPlistScanner.h"

#include <algorithm>
#include <vector>

namespace vesk {

namespace {

using Refusal = PlistGuard::Refusal;

constexpr std::uint64_t headerSize = 8;    // "bplist00"
constexpr std::uint64_t trailerSize = 32;  // 6 unused bytes, two sizes, three 64-bit numbers
constexpr std::uint8_t lengthFollows = 0x0F;

// The high nibble of an object's marker.
enum Kind : std::uint8_t {
    Simple = 0x0,  // null, false, true
    Integer = 0x1,
    Real = 0x2,
    Date = 0x3,
    Bytes = 0x4,
    Ascii = 0x5,
    Utf16 = 0x6,
    Uid = 0x8,
    Array = 0xA,
    Set = 0xC,
    Dictionary = 0xD,
};

// For these kinds a low nibble of 15 announces a separate length; for the others the nibble is
// taken as it is.
bool hasLengthField(std::uint8_t kind)
{
    return kind == Bytes || kind == Ascii || kind == Utf16 || kind == Array || kind == Set || kind == Dictionary;
}

// Whether `size` bytes from `offset` lie within [0, end), without overflowing.
bool fits(std::uint64_t offset, std::uint64_t size, std::uint64_t end)
{
    return offset <= end && size <= end - offset;
}

}  // namespace

std::uint64_t BinaryPlistScanner::bigEndian(std::uint64_t offset, std::uint64_t size) const
{
    // At most 8 bytes fit the result; the bytes 0x01 0x02 give 258.
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < size; ++i)
        value = (value << 8) | m_bytes[offset + i];
    return value;
}

std::optional<BinaryPlistScanner::Trailer> BinaryPlistScanner::trailer() const
{
    // Also keeps the subtraction below from wrapping on short input.
    if (m_bytes.size() < headerSize + trailerSize)
        return std::nullopt;
    const std::uint64_t start = m_bytes.size() - trailerSize;
    Trailer trailer;
    trailer.offsetSize = m_bytes[start + 6];
    trailer.referenceSize = m_bytes[start + 7];
    trailer.objectCount = bigEndian(start + 8, 8);
    trailer.rootObject = bigEndian(start + 16, 8);
    trailer.offsetTable = bigEndian(start + 24, 8);
    const auto sane = [](std::uint8_t size) { return size >= 1 && size <= 8; };
    // Widths of 1 to 8 fit bigEndian() and keep the later divisions by them away from zero.
    if (!sane(trailer.offsetSize) || !sane(trailer.referenceSize) || trailer.objectCount == 0
        || trailer.rootObject >= trailer.objectCount || trailer.offsetTable < headerSize || trailer.offsetTable >= start)
        return std::nullopt;
    // Divides because objectCount * offsetSize could wrap. A 20-byte table with 2-byte entries
    // allows at most 10 objects.
    if (trailer.objectCount > (start - trailer.offsetTable) / trailer.offsetSize)
        return std::nullopt;
    return trailer;
}

std::optional<BinaryPlistScanner::Object> BinaryPlistScanner::objectAt(const Trailer& trailer, std::uint64_t index) const
{
    // The index must be below objectCount, which trailer() checks for the root and child() for
    // each reference; the entry then lies inside the table.
    const std::uint64_t offset = bigEndian(trailer.offsetTable + index * trailer.offsetSize, trailer.offsetSize);
    if (offset < headerSize || offset >= trailer.offsetTable)
        return std::nullopt;
    // Marker 0x53 gives kind 5 (Ascii), length 3, and contents starting at the next byte.
    Object object {
        static_cast<std::uint8_t>(m_bytes[offset] >> 4), static_cast<std::uint64_t>(m_bytes[offset] & 0x0F), offset + 1};
    if (object.length == lengthFollows && hasLengthField(object.kind)) {
        // The length is an integer object of its own: marker 0x1n, then 2^n bytes.
        if (object.contents >= trailer.offsetTable || (m_bytes[object.contents] >> 4) != Integer)
            return std::nullopt;
        // The nibble can ask for up to 32768 bytes, so sizes over 8 are refused before reading.
        // For the bytes 0x5F 0x10 0x14 the size is 1, the length 20, and the contents start three
        // bytes after the marker.
        const std::uint64_t size = std::uint64_t {1} << (m_bytes[object.contents] & 0x0F);
        if (size > 8 || !fits(object.contents + 1, size, trailer.offsetTable))
            return std::nullopt;
        object.length = bigEndian(object.contents + 1, size);
        object.contents += 1 + size;
    }
    const auto size = contentSize(trailer, object);
    if (!size || !fits(object.contents, *size, trailer.offsetTable))
        return std::nullopt;
    return object;
}

// None means an unknown kind or an impossible length. Lengths are compared with a quotient before
// they are multiplied, so no product wraps; a dictionary of 3 pairs with 2-byte references takes 3
// * 2 * 2 = 12 bytes.
std::optional<std::uint64_t> BinaryPlistScanner::contentSize(const Trailer& trailer, const Object& object) const
{
    const std::uint64_t most = trailer.offsetTable;  // no object's contents can be longer
    switch (object.kind) {
    case Simple: return 0;
    case Integer:
    // Here the length is an exponent: 2 means 4 bytes, and 4, the largest allowed, means 16.
    case Real: return object.length <= 4 ? std::optional(std::uint64_t {1} << object.length) : std::nullopt;
    case Date: return 8;
    case Bytes:
    case Ascii: return object.length;
    case Utf16: return object.length <= most / 2 ? std::optional(object.length * 2) : std::nullopt;
    // The nibble holds the byte count less one.
    case Uid: return object.length + 1;
    case Array:
    case Set:
        return object.length <= most / trailer.referenceSize ? std::optional(object.length * trailer.referenceSize)
                                                             : std::nullopt;
    case Dictionary:
        return object.length <= most / 2 / trailer.referenceSize ? std::optional(object.length * 2 * trailer.referenceSize)
                                                                 : std::nullopt;
    default: return std::nullopt;
    }
}

std::uint64_t BinaryPlistScanner::childCount(const Object& object) const
{
    switch (object.kind) {
    case Array:
    case Set: return object.length;
    case Dictionary: return object.length * 2;  // the keys, then the values
    default: return 0;
    }
}

std::optional<std::uint64_t> BinaryPlistScanner::child(const Trailer& trailer, const Object& object, std::uint64_t position) const
{
    // The position must be below childCount(); contentSize() counted the bytes of exactly that
    // many references.
    const std::uint64_t index = bigEndian(object.contents + position * trailer.referenceSize, trailer.referenceSize);
    if (index >= trailer.objectCount)
        return std::nullopt;
    return index;
}

bool BinaryPlistScanner::holdsNul(const Object& object) const
{
    const auto begin = m_bytes.begin() + static_cast<std::ptrdiff_t>(object.contents);
    if (object.kind == Ascii)
        return std::find(begin, begin + static_cast<std::ptrdiff_t>(object.length), 0)
            != begin + static_cast<std::ptrdiff_t>(object.length);
    if (object.kind == Utf16) {
        for (std::uint64_t i = 0; i < object.length; ++i) {
            // Tests whole 16-bit units, since a single zero byte is half of an ordinary character:
            // "A" is 0x00 0x41.
            if (bigEndian(object.contents + 2 * i, 2) == 0)
                return true;
        }
    }
    return false;
}

std::optional<PlistGuard::Refusal> BinaryPlistScanner::refusal() const
{
    const auto found = trailer();
    if (!found)
        return Refusal::Malformed;
    const Trailer& table = *found;
    // Comes before the vectors below, whose size is the count the file claims.
    if (table.objectCount > PlistGuard::maxNodes)
        return Refusal::TooManyNodes;

    // Depth-first over the references with a stack of our own, so that no nesting reaches our
    // stack either. Each object's expanded size and depth is kept once it is known, so an
    // object reached again costs nothing.
    enum class State : std::uint8_t { Unseen, Open, Done };
    struct Expansion {
        std::uint64_t nodes = 0;
        std::uint64_t depth = 0;
    };
    struct Frame {
        std::uint64_t index;
        Object object;
        std::uint64_t nextChild = 0;
        // An object counts itself as one node, one level deep; its children are added as they
        // finish.
        Expansion expansion {1, 1};
    };
    std::vector<State> states(table.objectCount, State::Unseen);
    std::vector<Expansion> expansions(table.objectCount);
    std::vector<Frame> path;

    const auto enter = [&](std::uint64_t index) -> std::optional<Refusal> {
        const auto object = objectAt(table, index);
        if (!object)
            return Refusal::Malformed;
        if (holdsNul(*object))
            return Refusal::NulInText;
        // Checked before the push, so the path never holds more than maxDepth frames, even while
        // the depths below are still unknown.
        if (path.size() == PlistGuard::maxDepth)
            return Refusal::TooDeep;
        states[index] = State::Open;
        path.push_back(Frame {index, *object});
        return std::nullopt;
    };
    // An array holding the same 3-node, 2-level dictionary twice ends with 1 + 3 + 3 = 7 nodes and
    // a depth of 3. Checking after each addition stops the count soon after it passes the limit.
    const auto include = [&](Expansion& parent, const Expansion& child) -> std::optional<Refusal> {
        parent.nodes += child.nodes;
        parent.depth = std::max(parent.depth, child.depth + 1);
        if (parent.nodes > PlistGuard::maxNodes)
            return Refusal::TooManyNodes;
        if (parent.depth > PlistGuard::maxDepth)
            return Refusal::TooDeep;
        return std::nullopt;
    };

    if (const auto refused = enter(table.rootObject))
        return refused;
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.nextChild == childCount(frame.object)) {
            // Copied because pop_back destroys the frame that `frame` refers to.
            const Frame done = frame;
            path.pop_back();
            states[done.index] = State::Done;
            expansions[done.index] = done.expansion;
            if (!path.empty()) {
                if (const auto refused = include(path.back().expansion, done.expansion))
                    return refused;
            }
            continue;
        }
        // nextChild advances before enter() is called, because its push may move the frames and
        // leave `frame` dangling.
        const auto index = child(table, frame.object, frame.nextChild++);
        // Open objects are exactly those on the current path, so meeting one closes a cycle.
        if (!index || states[*index] == State::Open)
            return Refusal::Malformed;
        if (states[*index] == State::Done) {
            if (const auto refused = include(frame.expansion, expansions[*index]))
                return refused;
        } else if (const auto refused = enter(*index)) {
            return refused;
        }
    }
    return std::nullopt;
}

}  // namespace vesk
