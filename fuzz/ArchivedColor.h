#pragma once

#include "platform/values/Color.h"
#include "platform/values/Data.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace vesk::fuzz {

// The members an older version wrote a colour's components to.
enum class ArchivedForm {
    Rgb,         // NSRGB "r g b a"
    White,       // NSWhite "w a", for a grey
    Components,  // NSComponents "r g b a"
};

// A colour as an older version stored it: a binary NSKeyedArchiver property list whose $top.root
// points at an NSColor holding its components as NUL-terminated text, each number with 17
// significant digits so that it reads back as the same double.
[[nodiscard]] inline Data archivedColor(const Color& color, ArchivedForm form)
{
    std::string components;
    const auto numbers = form == ArchivedForm::White
        ? std::initializer_list<double> {color.red, color.alpha}
        : std::initializer_list<double> {color.red, color.green, color.blue, color.alpha};
    for (const double number : numbers) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", number);
        components += (components.empty() ? "" : " ") + std::string(text);
    }
    const char* member = form == ArchivedForm::Rgb ? "NSRGB" : form == ArchivedForm::White ? "NSWhite" : "NSComponents";
    const std::uint64_t colorSpace = form == ArchivedForm::White ? 3 : 1;

    plist_t archived = plist_new_dict();
    plist_dict_set_item(archived, "NSColorSpace", plist_new_uint(colorSpace));
    plist_dict_set_item(archived, member, plist_new_data(components.c_str(), components.size() + 1));
    plist_dict_set_item(archived, "$class", plist_new_uid(2));

    plist_t classInfo = plist_new_dict();
    plist_dict_set_item(classInfo, "$classname", plist_new_string("NSColor"));
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string("NSColor"));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_dict_set_item(classInfo, "$classes", classes);

    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_array_append_item(objects, archived);
    plist_array_append_item(objects, classInfo);

    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_dict_set_item(root, "$top", top);
    plist_dict_set_item(root, "$objects", objects);

    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    Data archive(bytes, bytes + length);
    plist_to_bin_free(bytes);
    plist_free(root);
    return archive;
}

}  // namespace vesk::fuzz
