#pragma once

// Rounding as the kit's arithmetic does it: to the nearest whole number, halves to the even
// neighbour (0.5 gives 0, 1.5 and 2.5 give 2), whatever the floating-point environment says.

#include <QtGlobal>

#include <cmath>
#include <limits>

namespace kiv {

inline qint64 RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // Out-of-range values saturate instead of overflowing the conversion.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    double rounded = std::round(value);  // halves away from zero
    if (std::fabs(value - std::trunc(value)) == 0.5)
        rounded = 2.0 * std::round(value / 2.0);
    return qint64(rounded);
}

}  // namespace kiv
