#pragma once

#include "saver/look/FontMeasure.h"
#include "support/FakeFontBackend.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vesk::test {

// The layouts' measure on round font metrics (see FakeFontBackend); "SF Mono" is its "Monospace".
class MeasureHarness : public testing::Test {
protected:
    [[nodiscard]] FontMeasure measureOf(const std::string& family = "SF Mono") { return {fonts, family}; }

    // A family `widthFactor` times as wide as the plain metrics.
    void addFamily(const std::string& family, double widthFactor)
    {
        backend.addFamily(family);
        backend.widthFactors[family] = widthFactor;
    }

    FakeFontBackend backend;
    ProcessFonts fonts {backend, std::nullopt};
};

}  // namespace vesk::test
