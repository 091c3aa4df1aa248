#pragma once

#include <type_traits>

namespace vesk {

// The font-size search of every layout: measure at `start`, then at sizes `factor` times the
// one before, until the metrics fit; no step is taken from a size at or below `floor`, so a
// frame too small for everything keeps the first size at or below it.
struct ShrinkToFit {
    double start = 0;   // first size tried, view units
    double factor = 1;  // one size against the one before, below 1
    double floor = 0;   // view units

    template<typename Metrics>
    struct Result {
        double fontSize = 0;  // view units
        Metrics metrics;      // measured at fontSize
    };

    // `measureAt(size)` gives the metrics at a size; `fits(metrics)` says whether they fit.
    template<typename MeasureAt, typename Fits>
    [[nodiscard]] Result<std::invoke_result_t<MeasureAt, double>> search(MeasureAt measureAt, Fits fits) const
    {
        double size = start;
        auto metrics = measureAt(size);
        while (!fits(metrics) && size > floor) {
            size *= factor;
            metrics = measureAt(size);
        }
        return {size, metrics};
    }
};

}  // namespace vesk
