#pragma once

// The standard easing curves: each maps a progress P (0..1) to an eased progress, in single
// precision, exactly by its formula. No curve clamps its input or its output: Back overshoots,
// and a progress outside 0..1 goes through the same formula.

namespace kiv {

class TIntAniCollection {
public:
    TIntAniCollection() = delete;

    static float Linear(float P);

    static float Quadratic_In(float P);
    static float Quadratic_Out(float P);
    static float Quadratic_InOut(float P);
    static float Cubic_In(float P);
    static float Cubic_Out(float P);
    static float Cubic_InOut(float P);
    static float Quartic_In(float P);
    static float Quartic_Out(float P);
    static float Quartic_InOut(float P);
    static float Quintic_In(float P);
    static float Quintic_Out(float P);
    static float Quintic_InOut(float P);
    static float Back_In(float P);
    static float Back_Out(float P);
    static float Back_InOut(float P);
    static float Bounce_In(float P);
    static float Bounce_Out(float P);
    static float Bounce_InOut(float P);
    static float Expo_In(float P);
    static float Expo_Out(float P);
    static float Expo_InOut(float P);
    static float Sine_In(float P);
    static float Sine_Out(float P);
    static float Sine_InOut(float P);
    static float Circle_In(float P);
    static float Circle_Out(float P);
    static float Circle_InOut(float P);

    // Back's overshoot, and the factor InOut applies to it.
    static constexpr float BackOvershoot = 1.70158f;
    static constexpr float BackInOutFactor = 1.525f;
};

}  // namespace kiv
