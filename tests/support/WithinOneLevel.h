#pragma once

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vesk::test {

// Whether every colour channel of every pixel of `shown` is within one 8-bit level of `exact`.
inline testing::AssertionResult withinOneLevel(const QImage& shown, const QImage& exact)
{
    if (shown.size() != exact.size())
        return testing::AssertionFailure() << "the sizes differ";
    for (int y = 0; y < exact.height(); ++y) {
        for (int x = 0; x < exact.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = exact.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 || std::abs(qBlue(a) - qBlue(b)) > 1)
                return testing::AssertionFailure() << "pixel " << x << ", " << y << " is " << std::hex << a << ", not " << b;
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace vesk::test
