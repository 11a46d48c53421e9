#pragma once
// Conversions of computed positions and counts to integers that stay defined for any value a
// damaged file's frame durations and offsets can produce: values beyond the target type's range
// saturate, NaN gives 0. For valid recordings they are the plain casts.
#include <cmath>
#include <cstdint>
#include <limits>

namespace vorrel {

template <typename Int>
Int saturatingCast(double v) {
    if (std::isnan(v)) return 0;
    // The largest value is not exactly a double: compare against 2^(digits), which is.
    constexpr double above = 2.0 * static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1);
    if (v >= above) return std::numeric_limits<Int>::max();
    if (v <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return static_cast<Int>(v);
}

}  // namespace vorrel
