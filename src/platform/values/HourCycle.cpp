/*
 * Decides between a 12-hour and a 24-hour clock by looking up the user's LC_TIME name and time
 * format and searching the format for 12-hour fields.
 */
#include "platform/values/HourCycle.h"

#include <array>
#include <langinfo.h>
#include <locale.h>

namespace vesk {

namespace {

bool isCLocale(std::string_view name)
{
    // "C.UTF-8" is cut to "C"; without a dot, find gives npos and the whole name is kept.
    const std::string_view language = name.substr(0, name.find('.'));
    return name.empty() || language == "C" || language == "POSIX";
}

}  // namespace

HourCycle hourCycleOf(std::string_view localeName, std::string_view timeFormat)
{
    if (isCLocale(localeName))
        return HourCycle::Twelve;
    constexpr std::array<std::string_view, 5> twelveHourFields {"%p", "%P", "%r", "%I", "%l"};
    for (const std::string_view field : twelveHourFields) {
        if (timeFormat.find(field) != std::string_view::npos)
            return HourCycle::Twelve;
    }
    return HourCycle::TwentyFour;
}

HourCycle currentHourCycle()
{
    locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return HourCycle::Twelve;
    const char* name = nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), locale);
    const char* format = nl_langinfo_l(T_FMT, locale);
    // Both strings belong to the locale object, so they are evaluated before it is freed.
    const HourCycle cycle = hourCycleOf(name ? name : "", format ? format : "");
    freelocale(locale);
    return cycle;
}

}  // namespace vesk
