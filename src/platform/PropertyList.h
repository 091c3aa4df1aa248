#pragma once

#include "platform/SettingsValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

// A read-only view of one node of a property list; it lives as long as its PropertyList.
class PlistNode {
public:
    enum class Type { None, Bool, Integer, Real, String, Array, Dict, Date, Data, Key, Uid };

    PlistNode() = default;
    explicit PlistNode(void* node) : m_node(node) { }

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

private:
    void* m_node = nullptr;
};

// An owned property list document, read from XML or binary form.
class PropertyList {
public:
    [[nodiscard]] static std::optional<PropertyList> parse(const Data& bytes);
    [[nodiscard]] static std::optional<PropertyList> readFile(const std::string& path);
    explicit PropertyList(void* root);

    [[nodiscard]] PlistNode root() const { return PlistNode(m_root.get()); }
    [[nodiscard]] Data toBinary() const;
    [[nodiscard]] std::string toXml() const;

private:
    struct Free {
        void operator()(void* node) const;
    };
    std::unique_ptr<void, Free> m_root;
};

}  // namespace vesk
