#pragma once

#include "platform/plist/PlistGuard.h"

#include <cstdint>
#include <optional>

namespace vesk {

// Follows a binary property list ("bplist00") from its trailer through the offset table and the
// object references, without building anything, to find what PlistGuard refuses: text holding
// U+0000, nesting deeper than PlistGuard::maxDepth, and more nodes than PlistGuard::maxNodes once
// every shared reference is expanded, as libplist expands it. An object reached twice is read
// once; a reference back into its own ancestors, which libplist refuses, is malformed.
class BinaryPlistScanner {
public:
    explicit BinaryPlistScanner(const Data& bytes)
        : m_bytes(bytes)
    {}

    [[nodiscard]] std::optional<PlistGuard::Refusal> refusal() const;

private:
    struct Trailer {
        std::uint8_t offsetSize = 0;     // bytes per entry of the offset table
        std::uint8_t referenceSize = 0;  // bytes per object reference
        std::uint64_t objectCount = 0;
        std::uint64_t rootObject = 0;
        std::uint64_t offsetTable = 0;  // where the offset table starts; objects lie before it
    };

    // One object's marker, read: its kind, its length (bytes, characters or references) and
    // where its contents start.
    struct Object {
        std::uint8_t kind = 0;
        std::uint64_t length = 0;
        std::uint64_t contents = 0;
    };

    [[nodiscard]] std::optional<Trailer> trailer() const;
    [[nodiscard]] std::optional<Object> objectAt(const Trailer& trailer, std::uint64_t index) const;
    [[nodiscard]] std::optional<std::uint64_t> contentSize(const Trailer& trailer, const Object& object) const;
    [[nodiscard]] std::uint64_t childCount(const Object& object) const;
    [[nodiscard]] std::optional<std::uint64_t> child(const Trailer& trailer, const Object& object, std::uint64_t position) const;
    [[nodiscard]] bool holdsNul(const Object& object) const;
    [[nodiscard]] std::uint64_t bigEndian(std::uint64_t offset, std::uint64_t size) const;

    const Data& m_bytes;
};

}  // namespace vesk
