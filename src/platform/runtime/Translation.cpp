/*
 * Finds the folder of the message catalogues, binds the gettext domain to it as UTF-8 and looks
 * texts up there. Counts and named values are filled in after the lookup, so the catalogue's key
 * is the text with its placeholders still in it.
 */
#include "platform/runtime/Translation.h"

#include "platform/files/Bundle.h"

#include <clocale>
#include <filesystem>
#include <libintl.h>

namespace vesk {

namespace {

constexpr const char* domain = "vesk";

std::string catalogueFolder()
{
    std::error_code error;
    if (const auto bundle = Bundle::ofRunningExecutable()) {
        const std::string inBundle = bundle->resourcePath() + "/locale";
        if (std::filesystem::is_directory(inBundle, error))
            return inBundle;
    }
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // For /opt/x/bin/app this is /opt/x/share/locale.
        const auto besideBin = executable.parent_path().parent_path() / "share" / "locale";
        if (std::filesystem::is_directory(besideBin, error))
            return besideBin.string();
    }
    return "/usr/share/locale";
}

}  // namespace

void startTranslations()
{
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_TIME, "");
    keepNumbersAsInC();
    bindtextdomain(domain, catalogueFolder().c_str());
    bind_textdomain_codeset(domain, "UTF-8");
}

void keepNumbersAsInC()
{
    std::setlocale(LC_NUMERIC, "C");
}

std::string tr(const char* english)
{
    // gettext's answer for the empty text is the catalogue's header.
    if (!english || !*english)
        return english ? english : "";
    return dgettext(domain, english);
}

std::string trCount(const char* singular, const char* plural, unsigned long count)
{
    // The catalogue's own plural rule picks the form; without a translation, 1 takes the singular
    // and any other count, 0 included, the plural.
    std::string text = dngettext(domain, singular, plural, count);
    const std::string field = "{count}";
    if (const auto at = text.find(field); at != std::string::npos)
        text.replace(at, field.size(), std::to_string(count));
    return text;
}

std::string trFormat(const char* english, std::initializer_list<std::pair<std::string_view, std::string_view>> values)
{
    std::string text = tr(english);
    for (const auto& [name, value] : values) {
        const std::string field = "{" + std::string(name) + "}";
        // The search goes on behind the inserted value, so a value that contains its own field is
        // not replaced again and the loop ends.
        for (auto at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
            text.replace(at, field.size(), value);
    }
    return text;
}

}  // namespace vesk
