/*
 * Wraps libplist trees: PropertyList owns a root and frees the whole tree, while PlistNode borrows
 * single nodes inside it. Each lookup and value getter checks type() before it calls libplist, so
 * a null node or one of another kind gives an empty result and lookups can be chained without
 * checks in between. Trees come from parse(), the factories or copyOf(), and leave through
 * toBinary() and toXml().
 */
#include "platform/PropertyList.h"

#include "platform/MutablePlistNode.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

namespace vesk {

PlistNode::Type PlistNode::type() const
{
    if (!m_node)
        return Type::None;
    switch (plist_get_node_type(m_node)) {
    case PLIST_BOOLEAN: return Type::Bool;
    case PLIST_UINT: return Type::Integer;
    case PLIST_REAL: return Type::Real;
    case PLIST_STRING: return Type::String;
    case PLIST_ARRAY: return Type::Array;
    case PLIST_DICT: return Type::Dict;
    case PLIST_DATE: return Type::Date;
    case PLIST_DATA: return Type::Data;
    case PLIST_KEY: return Type::Key;
    case PLIST_UID: return Type::Uid;
    default: return Type::None;
    }
}

PlistNode PlistNode::member(const std::string& key) const
{
    if (type() != Type::Dict)
        return {};
    return PlistNode(plist_dict_get_item(m_node, key.c_str()));
}

std::vector<std::string> PlistNode::memberKeys() const
{
    std::vector<std::string> keys;
    if (type() != Type::Dict)
        return keys;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(m_node, &iter);
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        // libplist sets key to an allocated copy that the caller frees, and leaves it null past
        // the last entry; value points into the tree and must not be freed.
        plist_dict_next_item(m_node, iter, &key, &value);
        if (!key)
            break;
        keys.emplace_back(key);
        free(key);
    }
    free(iter);
    return keys;
}

PlistNode PlistNode::item(std::size_t index) const
{
    // Checking the range before the cast keeps a large index from wrapping: 4294967296 would
    // become 0 and return the first element.
    if (type() != Type::Array || index >= size())
        return {};
    return PlistNode(plist_array_get_item(m_node, static_cast<uint32_t>(index)));
}

std::size_t PlistNode::size() const
{
    switch (type()) {
    case Type::Array: return plist_array_get_size(m_node);
    case Type::Dict: return plist_dict_get_size(m_node);
    default: return 0;
    }
}

std::optional<std::string> PlistNode::stringValue() const
{
    if (type() != Type::String)
        return std::nullopt;
    char* text = nullptr;
    plist_get_string_val(m_node, &text);
    std::string result = text ? text : "";
    free(text);
    return result;
}

std::optional<std::uint64_t> PlistNode::uidValue() const
{
    if (type() != Type::Uid)
        return std::nullopt;
    uint64_t value = 0;
    plist_get_uid_val(m_node, &value);
    return value;
}

std::optional<Data> PlistNode::dataValue() const
{
    if (type() != Type::Data)
        return std::nullopt;
    char* bytes = nullptr;
    uint64_t length = 0;
    plist_get_data_val(m_node, &bytes, &length);
    Data result(bytes, bytes + length);
    free(bytes);
    return result;
}

std::optional<double> PlistNode::numberValue() const
{
    if (type() == Type::Integer) {
        uint64_t value = 0;
        plist_get_uint_val(m_node, &value);
        // libplist hands integers over as unsigned bits; going through int64_t restores the sign.
        // -5 arrives as 18446744073709551611 and is returned as -5.0, not as a huge positive
        // number.
        return static_cast<double>(static_cast<std::int64_t>(value));
    }
    if (type() == Type::Real) {
        double value = 0;
        plist_get_real_val(m_node, &value);
        return value;
    }
    return std::nullopt;
}

namespace {

// Property list dates count from 2001-01-01 00:00 UTC.
constexpr double referenceDateSince1970 = 978'307'200.0;

}  // namespace

std::optional<double> PlistNode::dateValue() const
{
    if (type() != Type::Date)
        return std::nullopt;
    int32_t seconds = 0;
    int32_t microseconds = 0;
    plist_get_date_val(m_node, &seconds, &microseconds);
    return referenceDateSince1970 + seconds + microseconds / 1e6;
}

void PropertyList::Free::operator()(void* node) const
{
    plist_free(node);
}

// Takes ownership: root must be the top of its own tree, since a node still attached to another
// tree would be freed twice.
PropertyList::PropertyList(void* root)
    : m_root(root)
{
}

PropertyList PropertyList::dictionary()
{
    return PropertyList(plist_new_dict());
}

PropertyList PropertyList::array()
{
    return PropertyList(plist_new_array());
}

PropertyList PropertyList::string(const std::string& text)
{
    return PropertyList(plist_new_string(text.c_str()));
}

PropertyList PropertyList::integer(std::int64_t value)
{
    return PropertyList(plist_new_uint(static_cast<uint64_t>(value)));
}

PropertyList PropertyList::data(const Data& bytes)
{
    return PropertyList(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

PropertyList PropertyList::date(double secondsSince1970)
{
    const double sinceReference = secondsSince1970 - referenceDateSince1970;
    // Rounding to whole microseconds first and then flooring the seconds keeps microseconds within
    // 0 to 999999, before 2001 too. For 978307198.75, sinceReference is -1.25 and the total
    // -1250000; seconds becomes -2 and microseconds -1250000 + 2000000 = 750000, which dateValue()
    // adds back to the same time.
    const auto totalMicroseconds = std::llround(sinceReference * 1e6);
    const auto seconds = static_cast<int32_t>(std::floor(static_cast<double>(totalMicroseconds) / 1e6));
    const auto microseconds = static_cast<int32_t>(totalMicroseconds - static_cast<long long>(seconds) * 1'000'000);
    return PropertyList(plist_new_date(seconds, microseconds));
}

// Copies the node with everything below it, so the result can outlive the source document. A null
// node gives a document whose root() is null.
PropertyList PropertyList::copyOf(PlistNode node)
{
    return PropertyList(node.isNull() ? nullptr : plist_copy(node.raw()));
}

MutablePlistNode PropertyList::mutableRoot()
{
    return MutablePlistNode(m_root.get());
}

std::optional<PropertyList> PropertyList::parse(const Data& bytes)
{
    // libplist takes a 32-bit length, so larger input is refused here instead of being cut short
    // by the cast below.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    return PropertyList(root);
}

std::optional<PropertyList> PropertyList::readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    // The extra parentheses around the first iterator make this a variable; without them it would
    // declare a function.
    const Data bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return parse(bytes);
}

Data PropertyList::toBinary() const
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(m_root.get(), &bytes, &length);
    // The buffer comes from libplist, so it is copied and then released with libplist's own
    // function.
    Data result(bytes, bytes + length);
    plist_to_bin_free(bytes);
    return result;
}

std::string PropertyList::toXml() const
{
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(m_root.get(), &text, &length);
    std::string result(text ? text : "", length);
    plist_to_xml_free(text);
    return result;
}

}  // namespace vesk
