// AnimationPos: the start animation's travelled distance over time, set on the scene. The runner's
// start ramp follows three times its pace.
#pragma once

#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"

class AnimationPos : public engine::Component {
public:
    // Only curve[0] is read: distance (world units) against time (seconds).
    std::vector<engine::AnimationCurve> curve;

    // The start animation's pace at `time`: 0 before 0.1 s, 3.3 after 0.4 s, in between the distance
    // covered over the last 0.1 s divided by 0.1.
    float GetSpeed(float time) const;
};
