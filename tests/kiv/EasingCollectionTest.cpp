// The easing curves against values worked out from their formulas in double precision, at
// points that reach every branch (P < 0.5 and the else side, the bounce thresholds), plus the
// values the curves are known by: Back's overshoot, Expo_In(0) = 2^-10.
#include "kiv/EasingCollection.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using C = kiv::TIntAniCollection;

// One row per curve: the name is used in failure messages, and fn is a plain function pointer, so
// the table can hold the collection's functions directly and one loop can call them.
struct Curve {
    const char* name;
    float (*fn)(float);
    // P is a float because the curves take one, so 0.58 is already rounded to the nearest float
    // before the call. The expected side stays double, so the table adds no float rounding of its
    // own.
    std::vector<std::pair<float, double>> points;  // P, expected
};

const std::vector<Curve> curves = {
    {"Linear", C::Linear, {{0.0, 0}, {0.25, 0.25}, {0.5, 0.5}, {0.58, 0.58}, {1.0, 1}}},
    {"Quadratic_In", C::Quadratic_In, {{0.0, 0}, {0.25, 0.0625}, {0.5, 0.25}, {0.58, 0.3364}, {1.0, 1}}},
    {"Quadratic_Out", C::Quadratic_Out, {{0.0, 0}, {0.25, 0.4375}, {0.5, 0.75}, {0.58, 0.8236}, {1.0, 1}}},
    {"Quadratic_InOut", C::Quadratic_InOut, {{0.0, 0}, {0.25, 0.125}, {0.5, 0.5}, {0.58, 0.6472}, {1.0, 1}}},
    {"Cubic_In", C::Cubic_In, {{0.0, 0}, {0.25, 0.015625}, {0.5, 0.125}, {0.58, 0.195112}, {1.0, 1}}},
    {"Cubic_Out", C::Cubic_Out, {{0.0, 0}, {0.25, 0.578125}, {0.5, 0.875}, {0.58, 0.925912}, {1.0, 1}}},
    {"Cubic_InOut", C::Cubic_InOut, {{0.0, 0}, {0.25, 0.0625}, {0.5, 0.5}, {0.58, 0.703648}, {1.0, 1}}},
    {"Quartic_In", C::Quartic_In, {{0.0, 0}, {0.25, 0.00390625}, {0.5, 0.0625}, {0.58, 0.11316496}, {1.0, 1}}},
    {"Quartic_Out", C::Quartic_Out, {{0.0, 0}, {0.25, 0.68359375}, {0.5, 0.9375}, {0.58, 0.96888304}, {1.0, 1}}},
    {"Quartic_InOut", C::Quartic_InOut, {{0.0, 0}, {0.25, 0.03125}, {0.5, 0.5}, {0.58, 0.75106432}, {1.0, 1}}},
    {"Quintic_In", C::Quintic_In, {{0.0, 0}, {0.25, 0.0009765625}, {0.5, 0.03125}, {0.58, 0.0656356768}, {1.0, 1}}},
    {"Quintic_Out", C::Quintic_Out, {{0.0, 0}, {0.25, 0.762695312}, {0.5, 0.96875}, {0.58, 0.986930877}, {1.0, 1}}},
    {"Quintic_InOut", C::Quintic_InOut, {{0.0, 0}, {0.25, 0.015625}, {0.5, 0.5}, {0.58, 0.790894029}, {1.0, 1}}},
    {"Back_In", C::Back_In, {{0.0, -0}, {0.25, -0.0641365625}, {0.5, -0.0876975}, {0.58, -0.045300835}, {1.0, 1}}},
    {"Back_Out", C::Back_Out, {{0.0, 2.22044605e-16}, {0.25, 0.817409688}, {0.5, 1.0876975}, {0.58, 1.10000405}, {1.0, 1}}},
    {"Back_InOut", C::Back_InOut, {{0.0, -0}, {0.25, -0.0996818437}, {0.5, 0.5}, {0.58, 0.850125451}, {1.0, 1}}},
    {"Bounce_In", C::Bounce_In, {{0.0, 0}, {0.2, 0.06}, {0.36, 0.1824}, {0.37, 0.19594375}, {0.72, 0.4071}, {0.73, 0.44869375}, {0.9, 0.924375}, {0.91, 0.93874375}, {1.0, 1}}},
    {"Bounce_Out", C::Bounce_Out, {{0.0, 0}, {0.2, 0.3025}, {0.36, 0.9801}, {0.37, 0.98280625}, {0.72, 0.9804}, {0.73, 0.99630625}, {0.9, 0.988125}, {0.91, 0.99938125}, {1.0, 1}}},
    {"Bounce_InOut", C::Bounce_InOut, {{0.0, 0}, {0.2, 0.11375}, {0.36, 0.20355}, {0.37, 0.2443875}, {0.72, 0.91705}, {0.73, 0.9026125}, {0.9, 0.97}, {0.91, 0.9687625}, {1.0, 1}}},
    {"Expo_In", C::Expo_In, {{0.0, 0.0009765625}, {0.25, 0.00552427173}, {0.5, 0.03125}, {0.58, 0.0544094102}, {1.0, 1}}},
    {"Expo_Out", C::Expo_Out, {{0.0, 0}, {0.25, 0.823223305}, {0.5, 0.96875}, {0.58, 0.982051588}, {1.0, 0.999023438}}},
    {"Expo_InOut", C::Expo_InOut, {{0.0, 0.00048828125}, {0.25, 0.015625}, {0.5, 0.5}, {0.58, 0.835061511}, {1.0, 0.999511719}}},
    {"Sine_In", C::Sine_In, {{0.0, 0}, {0.25, 0.0761204675}, {0.5, 0.292893219}, {0.58, 0.387092946}, {1.0, 1}}},
    {"Sine_Out", C::Sine_Out, {{0.0, 0}, {0.25, 0.382683432}, {0.5, 0.707106781}, {0.58, 0.790155012}, {1.0, 1}}},
    {"Sine_InOut", C::Sine_InOut, {{0.0, 0}, {0.25, 0.146446609}, {0.5, 0.5}, {0.58, 0.624344944}, {1.0, 1}}},
    {"Circle_In", C::Circle_In, {{0.0, 0}, {0.25, 0.0317541634}, {0.5, 0.133974596}, {0.58, 0.185383526}, {1.0, 1}}},
    {"Circle_Out", C::Circle_Out, {{0.0, 0}, {0.25, 0.661437828}, {0.5, 0.866025404}, {0.58, 0.907524104}, {1.0, 1}}},
    {"Circle_InOut", C::Circle_InOut, {{0.0, 0}, {0.25, 0.0669872981}, {0.5, 0.5}, {0.58, 0.771293199}, {1.0, 1}}},
};

// The tolerance of 2e-6 absorbs float arithmetic and the rounding of the longer table values.
// EXPECT rather than ASSERT lets one run report each curve and point that is off.
TEST(EasingCollection, EveryCurveFollowsItsFormula)
{
    for (const Curve& curve : curves)
        for (const auto& [P, expected] : curve.points)
            EXPECT_NEAR(curve.fn(P), expected, 2e-6) << curve.name << "(" << P << ")";
}

TEST(EasingCollection, KnownValues)
{
    // Powers of two are exact in a float, so plain equality can be asked for here.
    EXPECT_EQ(C::Expo_In(0.0f), 0.0009765625f);  // 2^-10, not 0
    // The mirror image of Expo_In(0): the curve ends 2^-10 short of 1, at 0.9990234375, and does
    // not land on 1.
    EXPECT_EQ(C::Expo_Out(1.0f), 1.0f - 0.0009765625f);
    EXPECT_EQ(C::BackOvershoot, 1.70158f);
    // Back dips below 0 going in and passes above 1 coming out; nothing is clamped.
    EXPECT_LT(C::Back_In(0.3f), 0.0f);
    // The table puts this point at about 1.10000, so the bound of 1.09 proves the overshoot with
    // room to spare for rounding.
    EXPECT_GT(C::Back_Out(0.58f), 1.09f);
    // Inputs outside 0..1 go through the formula as they are: 1.5 stays above 1, and -1 squared
    // gives 1.
    EXPECT_GT(C::Linear(1.5f), 1.0f);
    EXPECT_FLOAT_EQ(C::Quadratic_In(-1.0f), 1.0f);
    // The InOut test is a strict P < 0.5: at 0.5 the second formula answers.
    EXPECT_FLOAT_EQ(C::Quadratic_InOut(0.5f), 0.5f);
    // Two bounce pieces meet here and agree: 7.5625 * (1/2.75)^2 = 1, and 7.5625 * (0.5/2.75)^2 +
    // 0.75 = 0.25 + 0.75 = 1. The result is therefore 1 whichever side rounding puts the input on.
    EXPECT_FLOAT_EQ(C::Bounce_Out(1.0f / 2.75f), 1.0f);
}

}  // namespace
