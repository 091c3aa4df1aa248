#include "platform/KeyedArchiveColor.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstring>

namespace vesk {
namespace {

plist_t dataNode(const char* text)
{
    return plist_new_data(text, std::strlen(text) + 1);
}

// A binary keyed archive as an older version wrote it: $objects holds "$null", the colour and
// its class description; $top.root points at the colour.
Data archiveOf(plist_t colorObject, const char* className = "NSColor")
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(root, "$top", top);
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_dict_set_item(colorObject, "$class", plist_new_uid(2));
    plist_array_append_item(objects, colorObject);
    plist_t classInfo = plist_new_dict();
    plist_dict_set_item(classInfo, "$classname", plist_new_string(className));
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string(className));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_dict_set_item(classInfo, "$classes", classes);
    plist_array_append_item(objects, classInfo);
    plist_dict_set_item(root, "$objects", objects);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    Data archive(bytes, bytes + length);
    plist_to_bin_free(bytes);
    plist_free(root);
    return archive;
}

plist_t colorWith(const char* member, const char* components, uint64_t colorSpace)
{
    plist_t color = plist_new_dict();
    plist_dict_set_item(color, "NSColorSpace", plist_new_uint(colorSpace));
    plist_dict_set_item(color, member, dataNode(components));
    return color;
}

TEST(KeyedArchiveColor, ReadsRgbWhiteAndComponents)
{
    EXPECT_EQ(colorFromKeyedArchive(archiveOf(colorWith("NSRGB", "1 0.5 0 0.25", 1)))->toHex(), "#40FF8000");
    EXPECT_EQ(colorFromKeyedArchive(archiveOf(colorWith("NSRGB", "0 0 1", 2)))->toHex(), "#FF0000FF");
    EXPECT_EQ(colorFromKeyedArchive(archiveOf(colorWith("NSWhite", "0.5", 3)))->toHex(), "#FF808080");
    EXPECT_EQ(colorFromKeyedArchive(archiveOf(colorWith("NSComponents", "0.2 0.4 0.6 1", 1)))->toHex(), "#FF336699");
}

TEST(KeyedArchiveColor, RejectsWhatIsNoColourArchive)
{
    EXPECT_FALSE(colorFromKeyedArchive(archiveOf(colorWith("NSRGB", "1 0 0", 1), "NSString")));
    EXPECT_FALSE(colorFromKeyedArchive(Data {'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2, 3}));
    EXPECT_FALSE(colorFromKeyedArchive(Data {}));
}

}  // namespace
}  // namespace vesk
