/*
 * Asks a temporary locale for the user's measurement system, falling back to metric when that
 * locale cannot be loaded.
 */
#include "platform/values/MeasurementSystem.h"

#include <langinfo.h>
#include <locale.h>

namespace vesk {

MeasurementSystem currentMeasurementSystem()
{
    locale_t locale = newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return MeasurementSystem::Metric;
    const char* value = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
    // The item is a raw byte, not text, so it is compared with the number 2.
    const bool us = value && value[0] == 2;
    freelocale(locale);
    return us ? MeasurementSystem::US : MeasurementSystem::Metric;
}

}  // namespace vesk
