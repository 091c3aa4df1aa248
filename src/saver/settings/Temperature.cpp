#include "saver/settings/Temperature.h"

#include <cmath>

namespace vesk {

int wholeDegrees(double raw)
{
    return static_cast<int>(std::round(raw));
}

}  // namespace vesk
