#pragma once

namespace vesk {

enum class MeasurementSystem { Metric, US, UK };

// The measurement system of the user's locale (LC_MEASUREMENT); glibc knows metric and US.
[[nodiscard]] MeasurementSystem currentMeasurementSystem();

}  // namespace vesk
