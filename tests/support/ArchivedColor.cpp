/*
 * Builds the node tree of a keyed archive with libplist, serialises it to binary and returns the
 * bytes. Objects refer to each other by their index in $objects, so the order of the appends and
 * the UID numbers must change together.
 */
#include "support/ArchivedColor.h"

#include <plist/plist.h>

#include <cstring>

namespace vesk::test {

Data archivedColor(const char* member, const char* components, std::uint64_t colorSpace, const char* className)
{
    plist_t color = plist_new_dict();
    plist_dict_set_item(color, "NSColorSpace", plist_new_uint(colorSpace));
    // The terminating NUL is part of the data: "1 0 0 1" is stored as 8 bytes.
    plist_dict_set_item(color, member, plist_new_data(components, std::strlen(components) + 1));
    plist_dict_set_item(color, "$class", plist_new_uid(2));

    plist_t classInfo = plist_new_dict();
    plist_dict_set_item(classInfo, "$classname", plist_new_string(className));
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string(className));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_dict_set_item(classInfo, "$classes", classes);

    // Index 0 is "$null", 1 the colour that root points at, 2 the class description that the
    // colour's $class points at.
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_array_append_item(objects, color);
    plist_array_append_item(objects, classInfo);

    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_dict_set_item(root, "$top", top);
    plist_dict_set_item(root, "$objects", objects);

    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    Data archive(bytes, bytes + length);
    plist_to_bin_free(bytes);
    // Setting or appending a node hands it to its container, so freeing the root frees the whole
    // tree; no other node may be freed separately.
    plist_free(root);
    return archive;
}

}  // namespace vesk::test
