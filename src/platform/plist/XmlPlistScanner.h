#pragma once

#include "platform/plist/PlistGuard.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace vesk {

// Reads the markup of an XML property list just far enough to find what PlistGuard refuses: a
// NUL byte anywhere (the document's text would end there), elements nested deeper than
// PlistGuard::maxDepth and more elements than PlistGuard::maxNodes. Comments, processing
// instructions, the document type and CDATA sections are stepped over; whether the document is
// well formed is left to libplist.
class XmlPlistScanner {
public:
    explicit XmlPlistScanner(const Data& bytes)
        : m_text(reinterpret_cast<const char*>(bytes.data()), bytes.size())
    {}

    [[nodiscard]] std::optional<PlistGuard::Refusal> refusal() const;

private:
    // Where the markup that starts at `start` (at its "<") ends, just past its last character;
    // the end of the text when it is not closed.
    [[nodiscard]] std::size_t endOfMarkup(std::size_t start) const;
    [[nodiscard]] std::size_t endOfTag(std::size_t start) const;
    [[nodiscard]] std::size_t endOfDocumentType(std::size_t start) const;
    [[nodiscard]] std::size_t past(std::string_view terminator, std::size_t from) const;

    std::string_view m_text;
};

}  // namespace vesk
