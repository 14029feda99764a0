/*
 * Checks that RoundHalfEven sends exact halves to the even neighbour whatever the floating-point
 * rounding mode, clamps values beyond the qint64 range to its limits and turns NaN into 0.
 */
#include "kiv/Rounding.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

using kiv::RoundHalfEven;

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double value;
        qint64 rounded;
    } cases[] = {
        {0.5, 0},    {1.5, 2},    {2.5, 2},   {3.5, 4},     {-0.5, 0},   {-1.5, -2},  {-2.5, -2},
        {2.4, 2},    {2.6, 3},    {-2.6, -3}, {76.5, 76},   {127.5, 128}, {25.5, 26}, {0.0, 0},
        {4503599627370497.0, 4503599627370497},  // above 2^52 every double is whole already
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

TEST(Rounding, IgnoresTheRoundingModeAndSaturates)
{
    // Volatile inputs keep the compiler from folding the calls under the default mode.
    volatile double twoAndHalf = 2.5, minusThreeAndHalf = -3.5, oneHalf = 0.5;
    const int previous = std::fegetround();
    std::fesetround(FE_UPWARD);
    // Rounding upwards would give 3 for 2.5 and -3 for -3.5, so 2 and -4 prove that the mode has
    // no say.
    const qint64 up = RoundHalfEven(twoAndHalf);
    const qint64 down = RoundHalfEven(minusThreeAndHalf);
    std::fesetround(FE_DOWNWARD);
    const qint64 half = RoundHalfEven(oneHalf);
    // The mode is put back before the checks, as it would affect later calculations on this
    // thread.
    std::fesetround(previous);
    EXPECT_EQ(up, 2);
    EXPECT_EQ(down, -4);
    EXPECT_EQ(half, 0);

    EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<qint64>::max());
    EXPECT_EQ(RoundHalfEven(-1e300), std::numeric_limits<qint64>::min());
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
}
