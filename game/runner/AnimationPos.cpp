#include "game/runner/AnimationPos.h"

float AnimationPos::GetSpeed(float time) const {
    if (time < 0.1f) {
        return 0.0f;
    }
    if (time > 0.4f) {
        return 3.3f;
    }
    if (curve.empty()) {
        return 0.0f;  // no start animation on the scene: the ramp holds still until its fixed pace
    }
    const engine::AnimationCurve& c = curve[0];
    return (c.Evaluate(time) - c.Evaluate(time - 0.1f)) / 0.1f;
}
