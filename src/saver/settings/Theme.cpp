/*
 * Holds the built-in colour pairs in one function-local list, built on the first call, so the
 * returned reference stays valid until static destruction at exit.
 */
#include "saver/settings/Theme.h"

namespace vesk {

const std::vector<Theme>& allThemes()
{
    static const std::vector<Theme> themes = {
        {"Classic", Color::black(), Color::white()},
        {"Amber", Color::black(), {1.0, 0.65, 0.0, 1.0}},
        {"Arctic", {0.039, 0.086, 0.157, 1.0}, {0.659, 0.847, 0.918, 1.0}},
        {"Blood Moon", {0.102, 0.0, 0.0, 1.0}, {1.0, 0.133, 0.0, 1.0}},
        {"Matrix", {0.0, 0.039, 0.0, 1.0}, {0.0, 1.0, 0.255, 1.0}},
    };
    return themes;
}

}  // namespace vesk
