#pragma once

#include "platform/values/Data.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class MutablePlistNode;

// A read-only view of one node of a property list; it lives as long as its PropertyList.
class PlistNode {
public:
    enum class Type { None, Bool, Integer, Real, String, Array, Dict, Date, Data, Key, Uid };

    PlistNode() = default;
    explicit PlistNode(void* node)
        : m_node(node)
    {}

    [[nodiscard]] Type type() const;
    [[nodiscard]] bool isNull() const { return m_node == nullptr; }
    [[nodiscard]] void* raw() const { return m_node; }

    // Dictionary member, or a null node when this is no dictionary or lacks the key.
    [[nodiscard]] PlistNode member(const std::string& key) const;
    [[nodiscard]] std::vector<std::string> memberKeys() const;
    // Array element, or a null node when out of range or this is no array.
    [[nodiscard]] PlistNode item(std::size_t index) const;
    [[nodiscard]] std::size_t size() const;

    [[nodiscard]] std::optional<std::string> stringValue() const;
    [[nodiscard]] std::optional<std::uint64_t> uidValue() const;
    [[nodiscard]] std::optional<Data> dataValue() const;
    [[nodiscard]] std::optional<double> numberValue() const;
    // A date as seconds since 1970-01-01 00:00 UTC.
    [[nodiscard]] std::optional<double> dateValue() const;

    // Whether both trees hold the same nodes: type, key and value, node by node, members in
    // their order. Reals that are both NaN count as the same.
    [[nodiscard]] bool sameTreeAs(PlistNode other) const;

private:
    void* m_node = nullptr;
};

// An owned property list document, read from XML or binary form, or built node by node.
class PropertyList {
public:
    // Larger than any property list the platform keeps; callers that expect small ones say so.
    static constexpr std::size_t maxBytes = std::size_t {256} << 20;

    // The document in these bytes, or none when they hold no property list or PlistGuard
    // refuses them (more than `limit` bytes, too deep, too many nodes, U+0000 in a text).
    [[nodiscard]] static std::optional<PropertyList> parse(const Data& bytes, std::size_t limit = maxBytes);
    [[nodiscard]] static std::optional<PropertyList> readFile(const std::string& path, std::size_t limit = maxBytes);
    explicit PropertyList(void* root);

    // Documents of one fresh node each, to be filled in or placed into another document.
    [[nodiscard]] static PropertyList dictionary();
    [[nodiscard]] static PropertyList array();
    [[nodiscard]] static PropertyList string(const std::string& text);
    [[nodiscard]] static PropertyList integer(std::int64_t value);
    [[nodiscard]] static PropertyList data(const Data& bytes);
    // A date given as seconds since 1970-01-01 00:00 UTC.
    [[nodiscard]] static PropertyList date(double secondsSince1970);
    // A deep copy of any node, as a document of its own.
    [[nodiscard]] static PropertyList copyOf(PlistNode node);

    [[nodiscard]] PlistNode root() const { return PlistNode(m_root.get()); }
    // The root for changing the document in place.
    [[nodiscard]] MutablePlistNode mutableRoot();
    [[nodiscard]] Data toBinary() const;
    // The binary form, or none when parsing it would not give back this very tree (libplist's
    // writer mangles text that is not valid UTF-8).
    [[nodiscard]] std::optional<Data> toBinaryThatReadsBack() const;
    [[nodiscard]] std::string toXml() const;

private:
    friend class MutablePlistNode;
    // Hands the root over to a node that now owns it.
    [[nodiscard]] void* release() { return m_root.release(); }

    struct Free {
        void operator()(void* node) const;
    };
    std::unique_ptr<void, Free> m_root;
};

}  // namespace vesk
