/*
 * Maps linear progress to an eased value with closed-form curves. EvaluateEase settles both ends
 * first, then picks a sine or bounce shape; BounceIn is BounceOut run backwards.
 */
#include "engine/ui/TweenEase.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kHalfPi = 1.57079632679f;
constexpr float kTwoPi = 6.28318530718f;

// Four parabolas that meet at 1 where t is 1/d, 2/d and 2.5/d, since n is d squared. Halfway
// through the second, at t = 1.5/d, the value dips to 0.75.
float BounceOut(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float EvaluateEase(TweenEase ease, float t) {
    // The ends are exact whatever the shape's rounding, so a finished tween lands on its target.
    if (!(t > 0.0f)) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
        case TweenEase::Linear:
            return t;
        case TweenEase::EaseIn:
            return 1.0f - std::sin(kHalfPi * (1.0f - t));
        case TweenEase::EaseOut:
            return std::sin(kHalfPi * t);
        case TweenEase::EaseInOut:
            // Slow at both ends: t = 0.25 gives 0.25 - 1/6.283, about 0.09.
            return t - std::sin(kTwoPi * t) / kTwoPi;
        case TweenEase::BounceIn:
            return 1.0f - BounceOut(1.0f - t);
        case TweenEase::BounceOut:
            return BounceOut(t);
    }
    return t;
}

}  // namespace engine
