#pragma once

#include "platform/values/Data.h"

#include <cstddef>
#include <optional>

namespace vesk {

// Reads the bytes of a property list just far enough to refuse what libplist cannot take
// safely: it recurses once per level of nesting, expands every shared reference of a binary
// list into a copy of its own, and aborts on text holding U+0000. Everything else is left to
// libplist, which runs only on bytes that pass.
class PlistGuard {
public:
    enum class Refusal {
        TooLarge,      // more bytes than the caller allows
        TooDeep,       // nested deeper than maxDepth
        TooManyNodes,  // would expand to more than maxNodes nodes
        NulInText,     // a string or key holds U+0000
        Malformed,     // a binary list whose trailer, offsets or references cannot be followed
    };

    // Deeper than any store or archive of the platform nests; far from exhausting the stack.
    static constexpr std::size_t maxDepth = 512;
    // Far more nodes than a wallpaper store holds; a small binary list with shared references
    // could otherwise expand to billions. libplist's binary writer slows down with the square
    // of many alike nodes (130 000 take 0.8 s to write back, 520 000 take 15 s), so the bound
    // keeps a rewrite of the store well under a second.
    static constexpr std::size_t maxNodes = 100'000;

    // Why libplist must not parse these bytes, or none when it may.
    [[nodiscard]] static std::optional<Refusal> refusalOf(const Data& bytes, std::size_t maxBytes);
};

}  // namespace vesk
