#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace vesk {

// The seam every text a person reads goes through: gettext's catalogue "vesk", keyed by the
// English text, which is also what shows where the locale has no translation (and under C).

// Binds the catalogue (the running bundle's Resources/locale, else share/locale beside the
// executable's folder, else the system's) and takes the user's locale for messages and for the
// time format only. First thing in main, before any text is printed.
void startTranslations();

// Numbers are read and printed as in C whatever the locale says ("59.91", also in settings
// files); again after Qt's application is made, which takes the whole locale.
void keepNumbersAsInC();

// The text in the user's language.
[[nodiscard]] std::string tr(const char* english);

// The text in the user's language with each "{name}" replaced by its value, so that a
// translation may put the value where its language wants it.
[[nodiscard]] std::string trFormat(
    const char* english, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// The singular or plural text for `count`, as the user's language counts, with "{count}" filled.
[[nodiscard]] std::string trCount(const char* singular, const char* plural, unsigned long count);

// Marks a text kept in a constant for the catalogue; `tr` translates it where it is shown.
constexpr const char* translatable(const char* english)
{
    return english;
}

}  // namespace vesk
