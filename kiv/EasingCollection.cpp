/*
 * Evaluates each easing formula as a pure function of one float: nothing is stored, so calls need
 * no setup or order. Within a family the Out form is the In form turned about the centre, 1 - In(1
 * - P). The InOut forms run an In half below P = 0.5 and an Out half above it, and both halves
 * give 0.5 at the join, so the curve has no jump there.
 */
#include "kiv/EasingCollection.h"

#include <cmath>
#include <numbers>

namespace kiv {

namespace {

constexpr float PiF = std::numbers::pi_v<float>;

// The bounce curve B that all three Bounce forms are built on.
float bounce(float P)
{
    // k is 2.75 squared, so the first arc reaches 1 at P = 1 / 2.75. Each later arc is the same
    // parabola recentred and raised until both its ends reach 1: in the second, q runs from -0.5 /
    // 2.75 to 0.5 / 2.75, where k * q * q adds 0.25 to 0.75.
    constexpr float k = 7.5625f;
    if (P < 1.0f / 2.75f)
        return k * P * P;
    if (P < 2.0f / 2.75f) {
        const float q = P - 1.5f / 2.75f;
        return k * q * q + 0.75f;
    }
    if (P < 2.5f / 2.75f) {
        const float q = P - 2.25f / 2.75f;
        return k * q * q + 0.9375f;
    }
    const float q = P - 2.625f / 2.75f;
    return k * q * q + 0.984375f;
}

float pow2(float x)
{
    return std::exp2(x);
}

}  // namespace

float TIntAniCollection::Linear(float P)
{
    return P;
}

float TIntAniCollection::Quadratic_In(float P)
{
    return P * P;
}

float TIntAniCollection::Quadratic_Out(float P)
{
    const float q = 1.0f - P;
    return 1.0f - q * q;
}

float TIntAniCollection::Quadratic_InOut(float P)
{
    if (P < 0.5f)
        return 2.0f * P * P;
    const float q = P - 1.0f;
    return 1.0f - 2.0f * q * q;
}

float TIntAniCollection::Cubic_In(float P)
{
    return P * P * P;
}

float TIntAniCollection::Cubic_Out(float P)
{
    const float q = 1.0f - P;
    return 1.0f - q * q * q;
}

float TIntAniCollection::Cubic_InOut(float P)
{
    if (P < 0.5f)
        return 4.0f * P * P * P;
    // q is negative below P = 1 and its cube keeps the sign, hence the plus where even powers
    // subtract: P = 0.75 gives 1 - 4 * 0.015625 = 0.9375.
    const float q = P - 1.0f;
    return 1.0f + 4.0f * q * q * q;
}

float TIntAniCollection::Quartic_In(float P)
{
    return P * P * P * P;
}

float TIntAniCollection::Quartic_Out(float P)
{
    const float q = 1.0f - P;
    return 1.0f - q * q * q * q;
}

float TIntAniCollection::Quartic_InOut(float P)
{
    if (P < 0.5f)
        return 8.0f * P * P * P * P;
    const float q = P - 1.0f;
    return 1.0f - 8.0f * q * q * q * q;
}

float TIntAniCollection::Quintic_In(float P)
{
    return P * P * P * P * P;
}

float TIntAniCollection::Quintic_Out(float P)
{
    const float q = 1.0f - P;
    return 1.0f - q * q * q * q * q;
}

float TIntAniCollection::Quintic_InOut(float P)
{
    if (P < 0.5f)
        return 16.0f * P * P * P * P * P;
    const float q = P - 1.0f;
    return 1.0f + 16.0f * q * q * q * q * q;
}

float TIntAniCollection::Back_In(float P)
{
    constexpr float s = BackOvershoot;
    // The bracket is negative below P = s / (s + 1), about 0.63, so the curve first dips under 0:
    // P = 0.5 gives about -0.088.
    return P * P * ((s + 1.0f) * P - s);
}

float TIntAniCollection::Back_Out(float P)
{
    constexpr float s = BackOvershoot;
    const float q = P - 1.0f;
    return q * q * ((s + 1.0f) * q + s) + 1.0f;
}

float TIntAniCollection::Back_InOut(float P)
{
    const float s = BackOvershoot * BackInOutFactor;
    const float t = 2.0f * P;
    if (P < 0.5f)
        return 0.5f * t * t * ((s + 1.0f) * t - s);
    const float u = t - 2.0f;
    return 0.5f * u * u * ((s + 1.0f) * u + s) + 1.0f;
}

float TIntAniCollection::Bounce_In(float P)
{
    return 1.0f - Bounce_Out(1.0f - P);
}

float TIntAniCollection::Bounce_Out(float P)
{
    return bounce(P);
}

float TIntAniCollection::Bounce_InOut(float P)
{
    if (P < 0.5f)
        return 0.5f * (1.0f - Bounce_Out(1.0f - 2.0f * P));
    return 0.5f * (1.0f + Bounce_Out(2.0f * P - 1.0f));
}

float TIntAniCollection::Expo_In(float P)
{
    // P = 0 gives 2^-10, about 0.001, rather than 0. Expo_Out mirrors this and ends just under 1.
    return pow2(10.0f * (P - 1.0f));
}

float TIntAniCollection::Expo_Out(float P)
{
    return 1.0f - pow2(-10.0f * P);
}

float TIntAniCollection::Expo_InOut(float P)
{
    if (P < 0.5f)
        return 0.5f * pow2(10.0f * (2.0f * P - 1.0f));
    return 0.5f * (2.0f - pow2(-10.0f * (2.0f * P - 1.0f)));
}

float TIntAniCollection::Sine_In(float P)
{
    return 1.0f - std::cos(PiF * P / 2.0f);
}

float TIntAniCollection::Sine_Out(float P)
{
    return std::sin(PiF * P / 2.0f);
}

float TIntAniCollection::Sine_InOut(float P)
{
    return 0.5f * (1.0f - std::cos(PiF * P));
}

float TIntAniCollection::Circle_In(float P)
{
    // P beyond 1 makes the root's argument negative and the result NaN, so progress must be in
    // range before the call.
    return 1.0f - std::sqrt(1.0f - P * P);
}

float TIntAniCollection::Circle_Out(float P)
{
    const float q = P - 1.0f;
    return std::sqrt(1.0f - q * q);
}

float TIntAniCollection::Circle_InOut(float P)
{
    const float t = 2.0f * P;
    if (P < 0.5f)
        return 0.5f * (1.0f - std::sqrt(1.0f - t * t));
    const float u = t - 2.0f;
    return 0.5f * (1.0f + std::sqrt(1.0f - u * u));
}

}  // namespace kiv
