#pragma once

#include "platform/plist/PropertyList.h"

#include <string>

namespace vesk {

// A handle for changing one node of a PropertyList in place; it lives as long as its document.
// Changes aimed at a node of the wrong type are ignored.
class MutablePlistNode {
public:
    MutablePlistNode() = default;
    explicit MutablePlistNode(void* node)
        : m_node(node)
    {}

    [[nodiscard]] PlistNode view() const { return PlistNode(m_node); }
    [[nodiscard]] bool isNull() const { return m_node == nullptr; }

    // Dictionary member, or a null node when this is no dictionary or lacks the key.
    [[nodiscard]] MutablePlistNode member(const std::string& key) const;
    // Sets a dictionary member, taking over the value's node. An existing member of that key is
    // replaced where it stands, so the order of the other members is kept.
    void setMember(const std::string& key, PropertyList value);
    // Appends to an array, taking over the value's node.
    void append(PropertyList value);

private:
    void* m_node = nullptr;
};

}  // namespace vesk
